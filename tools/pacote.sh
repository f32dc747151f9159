#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage, as a distribution builds
# them, into DIRECTORY (default build-pacote/), and prints the path of the .changes. The upstream
# tarball is `git archive` of the tracked files as they stand (the last commit when nothing has
# changed) less debian/, which goes into the Debian tarball. The build runs in a private
# temporary directory, whose path dpkg-buildflags maps away: two builds of the same files are the
# same byte for byte wherever DIRECTORY is. DEB_BUILD_OPTIONS is honoured (nocheck, parallel=N).
#
# With --fonte, lays out the unpacked source tree and its tarball in DIRECTORY, builds nothing,
# and prints the tree's path.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
. "$raiz/tools/dependencias.sh"

so_fonte=false
if [ "${1:-}" = --fonte ]; then
    so_fonte=true
    shift
fi
destino=${1:-$raiz/build-pacote}
garante_pacotes git dpkg-dev

cd "$raiz"
versao=$(dpkg-parsechangelog -SVersion)
upstream=${versao%-*}
# A commit of the tracked files as they stand; nothing is stored, so whose it is does not matter.
commit=$(git -c user.name=pacote -c user.email=pacote@jogo.invalid stash create)
commit=${commit:-HEAD}

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/jogo-pacote.XXXXXX")
trap 'rm -rf "$trabalho"' EXIT
arvore="$trabalho/jogo-$upstream"
git archive --format=tar --prefix="jogo-$upstream/" "$commit" -- . ':(exclude)debian' |
    gzip -9n >"$trabalho/jogo_$upstream.orig.tar.gz"
tar -C "$trabalho" -xzf "$trabalho/jogo_$upstream.orig.tar.gz"
git archive --format=tar "$commit" debian | tar -C "$arvore" -xf -

mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
if $so_fonte; then
    rm -rf "${destino:?}/jogo-$upstream" "$destino/jogo_$upstream.orig.tar.gz"
    mv "$arvore" "$trabalho/jogo_$upstream.orig.tar.gz" "$destino/"
    echo "$destino/jogo-$upstream"
    exit 0
fi

garante_dependencias_de_construcao "$arvore"
case " ${DEB_BUILD_OPTIONS:-} " in
*" parallel="*) ;;
*) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(($(nproc) < 4 ? $(nproc) : 4))" ;;
esac
(cd "$arvore" && dpkg-buildpackage --unsigned-source --unsigned-changes >&2) ||
    { echo "pacote: dpkg-buildpackage failed" >&2; exit 1; }

rm -f "$destino"/jogo_"$upstream"* "$destino"/jogo-dbgsym_"$upstream"*
for arquivo in "$trabalho"/*; do
    [ -f "$arquivo" ] && mv "$arquivo" "$destino/"
done
ls "$destino"/jogo_"$versao"_*.changes
