#!/usr/bin/env bash
# Installs what the game and its tests need, builds everything and runs every test: the whole
# suite once, then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DJOGO_SANITIZE=ON --log-level=WARNING
cmake --build build-san --target testes_unidade -j "$jobs"
ctest --test-dir build-san -L unidade --output-on-failure -j "$jobs"
