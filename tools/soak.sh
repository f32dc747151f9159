#!/usr/bin/env bash
# Soak run: the window tests' soak (random play in a private X server, the game's resident memory
# watched; see tests/janela/TestesSoak.cpp) for MINUTES (default 3) instead of its short default.
set -euo pipefail
cd "$(dirname "$0")/.."
minutos=${1:-3}
segundos=$(awk -v m="$minutos" \
    'BEGIN { if (m !~ /^[0-9]+(\.[0-9]+)?$/) exit 1; print int(m * 60) }') ||
    { echo "soak: MINUTES must be a number, not \"$minutos\"" >&2; exit 2; }
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
configura_build_de_testes
cmake --build --preset testes --target testes_soak -j "$(nproc)"
JOGO_SOAK_SEGUNDOS=$segundos exec build/tests/testes_soak
