#!/usr/bin/env bash
# Installs what the game and its tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
