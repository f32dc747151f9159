#!/usr/bin/env bash
# apt_como_root, while another package manager holds apt's lock: it says it is waiting and goes on
# once the lock is free; it gives up, with apt's own words, once its time is up. Run on a lists
# directory of its own with no sources, so no network and no root are needed. It tries again
# every fifth of a second here, rather than every 5 seconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/dependencias.sh
como_root() { "$@"; }
export ESPERA_APT_INTERVALO=0.2

pasta=$(mktemp -d "${TMPDIR:-/tmp}/jogo-apt.XXXXXX")
trap 'kill "$(jobs -p)" 2>/dev/null || true; rm -rf "$pasta"' EXIT
mkdir -p "$pasta/listas/partial" "$pasta/cache/archives/partial"
opcoes=(-o Dir::State::Lists="$pasta/listas" -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts=/dev/null -o Dir::Cache="$pasta/cache" -qq)
falha() { echo "FAIL: $*" >&2; exit 1; }

# Holds the lock the way apt does (fcntl), for $1 seconds, once it is held.
segura_trava() {
    rm -f "$pasta/segura"
    python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); open(sys.argv[2], "w").close()
time.sleep(float(sys.argv[3]))' "$pasta/listas/lock" "$pasta/segura" "$1" &
    until [ -e "$pasta/segura" ]; do sleep 0.1; done
}

segura_trava 3
inicio=$SECONDS
ESPERA_APT=60 apt_como_root "${opcoes[@]}" update 2>"$pasta/erros" ||
    falha "apt_como_root gave up while the lock was held for 3 s: $(cat "$pasta/erros")"
grep -q "waiting for it" "$pasta/erros" || falha "it did not say it was waiting: $(cat "$pasta/erros")"
[ $((SECONDS - inicio)) -ge 2 ] || falha "it did not wait for the lock"
wait

segura_trava 30
status=0
ESPERA_APT=1 apt_como_root "${opcoes[@]}" update 2>"$pasta/erros" || status=$?
[ "$status" -ne 0 ] || falha "it went on although the lock was never free"
grep -q "Could not get lock" "$pasta/erros" || falha "apt's reason is missing: $(cat "$pasta/erros")"
echo "PASS"
