#!/usr/bin/env bash
# tools/pacote.sh's upstream tarball, in a scratch repository of the script, its helpers, the
# changelog and CMakeLists.txt. A changed tracked file stops it, named, with the option that takes
# it anyway; with that option the change is in the tarball, the same tarball each time. A clean
# tree whose index has stale file times, while another git command holds the index's lock, gives
# the last commit's tarball. Runs side by side on a changed tree never collide. The versions: a
# commit's snapshot, its own, dated as the commit; a release's, from its tag, in the repository
# but not in a clone without tags; a tag that is not the changelog's version refused.
set -euo pipefail
fontes=$(cd "$(dirname "$0")/../.." && pwd)
pasta=$(mktemp -d "${TMPDIR:-/tmp}/jogo-pacote-do-commit.XXXXXX")
trap 'wait; rm -rf "$pasta"' EXIT
falha() { echo "FAIL: $*" >&2; exit 1; }

repo=$pasta/repo
mkdir -p "$repo/tools" "$repo/debian"
cp "$fontes/tools/pacote.sh" "$fontes/tools/dependencias.sh" "$repo/tools/"
cp "$fontes/debian/changelog" "$repo/debian/"
cp "$fontes/CMakeLists.txt" "$repo/"
echo first >"$repo/LEIA"
git -C "$repo" init --quiet
git -C "$repo" add .
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid commit --quiet -m first
pacote() { "$repo/tools/pacote.sh" --fonte "$@" >/dev/null; }
leia() { tar -xzOf "$1"/jogo_*.orig.tar.gz --wildcards '*/LEIA'; }
# The version of the source laid out in $1, by its changelog, the same as its tarball's and tree's.
versao() {
    local arvores=("$1"/jogo-*/) v
    v=$(dpkg-parsechangelog -l "${arvores[0]}debian/changelog" -SVersion)
    if [ "${arvores[0]}" != "$1/jogo-${v%-*}/" ] || [ ! -f "$1/jogo_${v%-*}.orig.tar.gz" ]; then
        falha "$1 does not hold version $v's tree and tarball: $(ls "$1")"
    fi
    echo "$v"
}

echo changed >"$repo/LEIA"
status=0
pacote "$pasta/suja" 2>"$pasta/erros" || status=$?
[ "$status" -eq 1 ] || falha "a changed tree gave status $status, not 1: $(cat "$pasta/erros")"
for esperado in 'differ from the last commit: LEIA$' --arvore-de-trabalho; do
    grep -q -- "$esperado" "$pasta/erros" ||
        falha "it did not say \"$esperado\": $(cat "$pasta/erros")"
done
[ ! -e "$pasta/suja" ] || falha "a changed tree left $pasta/suja"

pacote --arvore-de-trabalho "$pasta/a"
pacote --arvore-de-trabalho "$pasta/b"
[ "$(leia "$pasta/a")" = changed ] || falha "--arvore-de-trabalho left the change out"
cmp -s "$pasta"/a/jogo_*.orig.tar.gz "$pasta"/b/jogo_*.orig.tar.gz ||
    falha "two tarballs of the same working tree differ"

git -C "$repo" checkout --quiet LEIA
find "$repo" -path "$repo/.git" -prune -o -type f -exec touch -d tomorrow {} +
indice=$(sha256sum <"$repo/.git/index")
touch "$repo/.git/index.lock"
pacote "$pasta/limpa" || falha "a clean tree with a stale index, its lock held, was refused"
rm "$repo/.git/index.lock"
[ "$(sha256sum <"$repo/.git/index")" = "$indice" ] || falha "the checkout's index was written"

# A commit's own version, made of the changelog's, the commit's date in UTC and its hash.
hash=$(git -C "$repo" rev-parse HEAD)
data=$(git -C "$repo" log -1 --format=%ct)
esperada=1.0.0+git$(date -u -d "@$data" +%Y%m%d.%H%M%S).${hash:0:7}-1
[ "$(versao "$pasta/limpa")" = "$esperada" ] ||
    falha "the last commit's version is $(versao "$pasta/limpa"), not $esperada"
git -C "$repo" -c tar.umask=022 archive --format=tar --prefix="jogo-${esperada%-1}/" HEAD -- . \
    ':(exclude)debian' | gzip -9n | cmp -s - "$pasta"/limpa/jogo_*.orig.tar.gz ||
    falha "a clean tree's tarball is not the last commit's"
registro=("$pasta"/limpa/jogo-*/debian/changelog)
[ "$(dpkg-parsechangelog -l "${registro[0]}" -STimestamp)" = "$data" ] ||
    falha "the snapshot's changelog entry is not dated as the commit"
grep -q "Snapshot of commit $hash" "${registro[0]}" || falha "the entry does not name the commit"
tail -n +7 "${registro[0]}" | cmp -s - "$repo/debian/changelog" ||
    falha "the committed changelog is not kept whole below the snapshot's entry"

# Another commit, made within the same second or not, has a version of its own.
echo second >"$repo/LEIA"
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid commit --quiet -am second
pacote "$pasta/segundo"
[ "$(versao "$pasta/segundo")" != "$(versao "$pasta/limpa")" ] ||
    falha "two commits have one version, $(versao "$pasta/limpa")"

# A release: its tag, and nothing of the snapshot's; a clone without tags, or a tree changed
# since, builds a snapshot again.
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid tag -a v1.0.0 -m 1.0.0
pacote "$pasta/lancamento"
[ "$(versao "$pasta/lancamento")" = 1.0.0-1 ] ||
    falha "the commit tagged v1.0.0 is version $(versao "$pasta/lancamento"), not 1.0.0-1"
cmp -s "$pasta"/lancamento/jogo-1.0.0/debian/changelog "$repo/debian/changelog" ||
    falha "a release's changelog is not the one committed"
git clone --quiet --no-tags "$repo" "$pasta/clone"
"$pasta/clone/tools/pacote.sh" --fonte "$pasta/sem-tags" >/dev/null
[[ "$(versao "$pasta/sem-tags")" == 1.0.0+git*-1 ]] ||
    falha "a clone without tags is version $(versao "$pasta/sem-tags"), not a snapshot"
echo changed >"$repo/LEIA"
pacote --arvore-de-trabalho "$pasta/mudado"
[[ "$(versao "$pasta/mudado")" == 1.0.0+git*-1 ]] ||
    falha "a tree changed since the release is version $(versao "$pasta/mudado")"
git -C "$repo" checkout --quiet LEIA

# A tag that is not the changelog's version is a mistake, said as such.
git -C "$repo" tag -d v1.0.0 >/dev/null
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid tag -a v1.1.0 -m 1.1.0
status=0
pacote "$pasta/errado" 2>"$pasta/erros" || status=$?
if [ "$status" -ne 1 ] ||
    ! grep -q "tagged v1.1.0, but debian/changelog's first entry is 1.0.0-1" "$pasta/erros"; then
    falha "a tag that is not the changelog's version gave $status: $(cat "$pasta/erros")"
fi
git -C "$repo" tag -d v1.1.0 >/dev/null
# So is a release whose version CMakeLists.txt, and so the manual page, does not carry.
sed -i 's/^project(jogo VERSION 1\.0\.0/project(jogo VERSION 1.0.1/' "$repo/CMakeLists.txt"
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid commit --quiet -am version
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid tag -a v1.0.0 -m 1.0.0
status=0
pacote "$pasta/errado" 2>"$pasta/erros" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "CMakeLists.txt's project() is version 1.0.1" "$pasta/erros"
then
    falha "a release whose CMakeLists.txt has another version gave $status: $(cat "$pasta/erros")"
fi
git -C "$repo" tag -d v1.0.0 >/dev/null

echo changed again >"$repo/LEIA"
for vez in $(seq 20); do
    # Each run waited for by its own pid: bash's `wait -n` gives 127 for a job that ended
    # before it was called, which is no failure of the script.
    declare -A pid=()
    for lado in a b; do
        pacote --arvore-de-trabalho "$pasta/lado-$vez-$lado" 2>"$pasta/lado-$vez-$lado.erros" &
        pid[$lado]=$!
    done
    for lado in a b; do
        status=0
        wait "${pid[$lado]}" || status=$?
        [ "$status" -eq 0 ] || falha "in pair $vez of runs side by side, run $lado ended" \
            "with status $status: $(cat "$pasta/lado-$vez-$lado.erros")"
    done
done
echo "pacote_do_commit: PASS"
