#!/usr/bin/env bash
# com_temporarios.sh DIRECTORY NAME COMMAND...: runs COMMAND, a script run as a test, with TMPDIR
# a folder of its own in the build's folder of scratch folders, as tests/Temporarios.h does for
# the test programs: held locked while it runs, removed when it ends, and left to
# tests/scripts/limpa_temporarios.sh when it is killed. Exits with COMMAND's status.
set -euo pipefail
raiz=${1:?usage: com_temporarios.sh DIRECTORY NAME COMMAND...}
nome=${2:?usage: com_temporarios.sh DIRECTORY NAME COMMAND...}
shift 2
mkdir -p "$raiz"
# The cleaner may take a folder in the moment between its making and its locking: then another.
for tentativa in 1 2 3; do
    pasta=$(mktemp -d "$raiz/$nome-XXXXXX")
    if exec 9<"$pasta" && flock 9 && [ -d "$pasta" ]; then
        break
    fi
    [ "$tentativa" -lt 3 ] || { echo "com_temporarios: cannot hold a folder in $raiz" >&2; exit 1; }
done
status=0
TMPDIR=$pasta "$@" || status=$?
rm -rf "$pasta"
exit "$status"
