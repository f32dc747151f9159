#!/usr/bin/env bash
# limpa_temporarios.sh DIRECTORY: removes what test programs left in the build's folder of scratch
# folders. Each program holds a lock on its own folder while it lives (tests/Pasta.h), so a folder
# whose lock is free belongs to a program that has ended without removing it: one that crashed,
# or that ctest killed at its timeout. Folders still held are left alone, so this can run while
# other tests go on. It names what it removes.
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
        0) echo "limpa_temporarios: removed ${entrada##*/}, left by a test program that ended" \
            "without removing it (it crashed or was killed)" ;;
        75) ;; # a program still running holds it
        *) [ ! -e "$entrada" ] || { echo "limpa_temporarios: could not remove $entrada" >&2; status=1; } ;;
        esac
    else
        rm -f "$entrada"
        echo "limpa_temporarios: removed ${entrada##*/}"
    fi
done
exit "$status"
