#!/usr/bin/env bash
# tools/pacote.sh [--fonte] [--arvore-de-trabalho] [DIRECTORY]
# Builds the Debian source and binary packages with dpkg-buildpackage, as a distribution builds
# them, into DIRECTORY (default build-pacote/), and prints the path of the .changes. The upstream
# tarball is `git archive` of the last commit less debian/, which goes into the Debian tarball.
# When tracked files differ from that commit it stops and says so: an archive refuses a second,
# different tarball under a version it already has. The build runs in a private temporary
# directory, whose path dpkg-buildflags maps away: two builds of the same files are the same byte
# for byte wherever DIRECTORY is, and whoever builds them. DEB_BUILD_OPTIONS is honoured
# (nocheck, parallel=N).
#
# The version: a release is a commit tagged v followed by the upstream version of
# debian/changelog's first entry, and builds as that entry says. Any other commit builds as a
# snapshot of its own, UPSTREAM+gitDATE.TIME.HASH-1 (the commit's date and time in UTC and its
# hash's first 7 digits), from an entry written into the exported debian/changelog and dated as
# the commit is, so that every date in the build is the commit's.
#
# With --arvore-de-trabalho, the tarball is made from the tracked files as they stand, changed or
# staged, as gbp's --git-ignore-new does (for tests and trials, not for an upload). With --fonte,
# lays out the unpacked source tree and its tarball in DIRECTORY, builds nothing, and prints the
# tree's path.
set -euo pipefail
# Whatever stops this says why, a command that fails without a word included.
trap 'echo "pacote: stopped: \"$BASH_COMMAND\" failed with status $?" >&2' ERR
raiz=$(cd "$(dirname "$0")/.." && pwd)
. "$raiz/tools/dependencias.sh"

# Stops, with a line of its own for each argument.
para() {
    printf 'pacote: %s\n' "$@" >&2
    exit 1
}

so_fonte=false
arvore_de_trabalho=false
destino=$raiz/build-pacote
while [ $# -gt 0 ]; do
    case $1 in
    --fonte) so_fonte=true ;;
    --arvore-de-trabalho) arvore_de_trabalho=true ;;
    -*)
        echo "usage: tools/pacote.sh [--fonte] [--arvore-de-trabalho] [DIRECTORY]" >&2
        exit 2
        ;;
    *) destino=$1 ;;
    esac
    shift
done
garante_pacotes git dpkg-dev

cd "$raiz"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    para "$raiz is not a git checkout: in an unpacked source package, run dpkg-buildpackage"
git rev-parse --verify --quiet HEAD >/dev/null || para "the checkout has no commit to build"

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/jogo-pacote.XXXXXX")
trap 'rm -rf "$trabalho"' EXIT
# Whoever builds, root or not, with whatever umask: the same modes in every tarball, as tar
# extracting as root would otherwise keep the archive's and anyone else applies their umask.
umask 022

# The tracked files as they stand, staged in an index of this run's own: the checkout's index is
# only read, and its lock, which every git command that writes it takes, is never held, so a run
# beside this one, or a commit made meanwhile, does not fail for it.
indice=$trabalho/index
cp "$(git rev-parse --git-path index)" "$indice" 2>/dev/null ||
    GIT_INDEX_FILE=$indice git read-tree HEAD
GIT_INDEX_FILE=$indice git add --update
arvore_git=$(GIT_INDEX_FILE=$indice git write-tree)
if [ "$arvore_git" = "$(git rev-parse 'HEAD^{tree}')" ]; then
    commit=HEAD
elif $arvore_de_trabalho; then
    # A commit of those files after the last one, with its date and a fixed author, so that the
    # same files give the same tarball. No branch or tag names it.
    data=$(git log -1 --format=%cI HEAD)
    commit=$(GIT_AUTHOR_NAME=pacote GIT_AUTHOR_EMAIL=pacote@jogo.invalid GIT_AUTHOR_DATE=$data \
        GIT_COMMITTER_NAME=pacote GIT_COMMITTER_EMAIL=pacote@jogo.invalid \
        GIT_COMMITTER_DATE=$data git commit-tree -p HEAD -m "the working tree" "$arvore_git")
else
    mapfile -t mudados < <(GIT_INDEX_FILE=$indice git diff --cached --name-only HEAD)
    lista=${mudados[*]:0:5}
    [ ${#mudados[@]} -le 5 ] || lista="$lista and $((${#mudados[@]} - 5)) more"
    para "tracked files differ from the last commit: $lista" \
        "the upstream tarball is made from a commit, since an archive refuses a second," \
        "different tarball of one version: commit them, or give --arvore-de-trabalho to build" \
        "the working tree as it stands"
fi
rm "$indice"

git show "$commit:debian/changelog" >"$trabalho/changelog"
fonte=$(dpkg-parsechangelog -l "$trabalho/changelog" -SSource)
versao=$(dpkg-parsechangelog -l "$trabalho/changelog" -SVersion)
upstream=${versao%-*}
etiquetas=()
[ "$commit" != HEAD ] || mapfile -t etiquetas < <(git tag --points-at HEAD --list 'v[0-9]*')
hash=$(git rev-parse "$commit")
data=$(git log -1 --format=%ct "$commit")
if [ ${#etiquetas[@]} -gt 0 ]; then
    printf '%s\n' "${etiquetas[@]}" | grep -Fxq "v$upstream" || para \
        "the last commit is tagged ${etiquetas[*]}, but debian/changelog's first entry is $versao" \
        "a release's tag is v and the upstream version of that entry: add the release's entry" \
        "(dch -v VERSION-1, then dch -r), commit it, and tag that commit vVERSION"
    projeto=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project([a-z]* VERSION \([^ )]*\).*/\1/p')
    [ "$projeto" = "$upstream" ] || para \
        "the last commit is tagged v$upstream, but CMakeLists.txt's project() is version $projeto" \
        "a release gives both the same version"
else
    upstream="$upstream+git$(date -u -d "@$data" +%Y%m%d.%H%M%S).${hash:0:7}"
    versao=$upstream-1
fi

arvore="$trabalho/$fonte-$upstream"
# tar.umask as the umask above, whatever the builder's git configuration says.
git -c tar.umask=022 archive --format=tar --prefix="$fonte-$upstream/" "$commit" -- . \
    ':(exclude)debian' | gzip -9n >"$trabalho/${fonte}_$upstream.orig.tar.gz"
tar -C "$trabalho" --no-same-owner --no-same-permissions -xzf \
    "$trabalho/${fonte}_$upstream.orig.tar.gz"
git -c tar.umask=022 archive --format=tar "$commit" debian |
    tar -C "$arvore" --no-same-owner --no-same-permissions -xf -
if [ ${#etiquetas[@]} -eq 0 ]; then
    if [ "$commit" = HEAD ]; then
        o_que="commit $hash"
    else
        o_que="the working tree over commit $(git rev-parse HEAD | cut -c1-12)"
    fi
    {
        printf '%s (%s) %s; urgency=medium\n\n  * Snapshot of %s.\n\n -- %s  %s\n\n' \
            "$fonte" "$versao" "$(dpkg-parsechangelog -l "$trabalho/changelog" -SDistribution)" \
            "$o_que" "$(dpkg-parsechangelog -l "$trabalho/changelog" -SMaintainer)" \
            "$(LC_ALL=C date -u -R -d "@$data")"
        cat "$trabalho/changelog"
    } >"$arvore/debian/changelog"
    touch -d "@$data" "$arvore/debian/changelog"
fi

mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
# What an earlier run left here, of any version.
limpa_destino() {
    rm -rf "${destino:?}/$fonte"-[0-9]* "$destino/${fonte}"_* "$destino/${fonte}"-dbgsym_*
}
if $so_fonte; then
    limpa_destino
    mv "$arvore" "$trabalho/${fonte}_$upstream.orig.tar.gz" "$destino/"
    echo "$destino/$fonte-$upstream"
    exit 0
fi

garante_dependencias_de_construcao "$arvore"
case " ${DEB_BUILD_OPTIONS:-} " in
*" parallel="*) ;;
*) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(($(nproc) < 4 ? $(nproc) : 4))" ;;
esac
(cd "$arvore" && dpkg-buildpackage --unsigned-source --unsigned-changes >&2) ||
    { echo "pacote: dpkg-buildpackage failed" >&2; exit 1; }

limpa_destino
rm "$trabalho/changelog"
for arquivo in "$trabalho"/*; do
    [ -f "$arquivo" ] && mv "$arquivo" "$destino/"
done
ls "$destino/${fonte}_${versao}"_*.changes
