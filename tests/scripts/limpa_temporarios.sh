#!/usr/bin/env bash
# limpa_temporarios.sh DIRECTORY: removes what tests left in the build's folder of scratch
# folders. Each test program, and each script run as a test, holds a lock on its own folder there
# while it lives (tests/Temporarios.h, tests/scripts/com_temporarios.sh), so a folder whose lock
# is free belongs to one that has ended without removing it: it crashed, or ctest killed it at its
# timeout. Folders still held are left alone, so this can run while other tests go on. It names
# what it removes.
set -euo pipefail
raiz=${1:?usage: limpa_temporarios.sh DIRECTORY}
[ -d "$raiz" ] || exit 0
status=0
shopt -s nullglob dotglob
for entrada in "$raiz"/*; do
    if [ -d "$entrada" ] && [ ! -L "$entrada" ]; then
        # flock opens a directory without reading what is in it, FIFOs included.
        livre=0
        flock --nonblock --conflict-exit-code 75 "$entrada" rm -rf "$entrada" || livre=$?
        case $livre in
        0) echo "limpa_temporarios: removed ${entrada##*/}, left by a test that ended" \
            "without removing it (it crashed or was killed)" ;;
        75) ;; # a program still running holds it
        *)
            # Gone meanwhile is as good as removed.
            [ ! -e "$entrada" ] || { echo "limpa_temporarios: cannot remove $entrada" >&2; status=1; }
            ;;
        esac
    else
        rm -f "$entrada"
        echo "limpa_temporarios: removed ${entrada##*/}"
    fi
done
exit "$status"
