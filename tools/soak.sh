#!/usr/bin/env bash
# tools/soak.sh [MINUTES [SEED]]: the window tests' soak (random play in a private X server, the
# game's resident memory watched; see tests/janela/TestesSoak.cpp) for MINUTES (default 3) instead
# of its short default. It prints the random seed it plays from; SEED plays that one again.
set -euo pipefail
cd "$(dirname "$0")/.."
minutos=${1:-3}
segundos=$(awk -v m="$minutos" \
    'BEGIN { if (m !~ /^[0-9]+(\.[0-9]+)?$/) exit 1; print int(m * 60) }') ||
    { echo "soak: MINUTES must be a number, not \"$minutos\"" >&2; exit 2; }
if [ $# -ge 2 ]; then
    if ! [[ $2 =~ ^[0-9]{1,10}$ ]] || [ "$2" -gt 4294967295 ]; then
        echo "soak: SEED must be a whole number from 0 to 4294967295, not \"$2\"" >&2
        exit 2
    fi
    export JOGO_SOAK_SEMENTE=$2
fi
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
configura_build_de_testes
cmake --build --preset testes --target testes_soak -j "$(nproc)"
JOGO_SOAK_SEGUNDOS=$segundos exec build/tests/testes_soak
