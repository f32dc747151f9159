#!/usr/bin/env bash
# tools/pacote.sh's upstream tarball, in a scratch repository of the script, its helpers and the
# changelog. A changed tracked file stops it, named, with the option that takes it anyway; with
# that option the change is in the tarball, the same tarball each time. A clean tree whose index
# has stale file times, while another git command holds the index's lock, gives the last
# commit's tarball. Runs side by side on a changed tree never collide.
set -euo pipefail
fontes=$(cd "$(dirname "$0")/../.." && pwd)
pasta=$(mktemp -d "${TMPDIR:-/tmp}/jogo-pacote-do-commit.XXXXXX")
trap 'wait; rm -rf "$pasta"' EXIT
falha() { echo "FAIL: $*" >&2; exit 1; }

repo=$pasta/repo
mkdir -p "$repo/tools" "$repo/debian"
cp "$fontes/tools/pacote.sh" "$fontes/tools/dependencias.sh" "$repo/tools/"
cp "$fontes/debian/changelog" "$repo/debian/"
echo first >"$repo/LEIA"
git -C "$repo" init --quiet
git -C "$repo" add .
git -C "$repo" -c user.name=teste -c user.email=teste@jogo.invalid commit --quiet -m first
pacote() { "$repo/tools/pacote.sh" --fonte "$@" >/dev/null; }
leia() { tar -xzOf "$1"/jogo_*.orig.tar.gz --wildcards '*/LEIA'; }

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
git -C "$repo" archive --format=tar --prefix=jogo-1.0.0/ HEAD -- . ':(exclude)debian' |
    gzip -9n | cmp -s - "$pasta"/limpa/jogo_*.orig.tar.gz ||
    falha "a clean tree's tarball is not the last commit's"
[ "$(sha256sum <"$repo/.git/index")" = "$indice" ] || falha "the checkout's index was written"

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
