#!/usr/bin/env bash
# Installs what the game and its tests need, builds everything and runs every test: the whole
# suite built with GCC, then the whole tree built again with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the unit tests and a short fuzz run of the picture check in
# it, against the library built under the same sanitizers (once, by that build). Warnings are
# errors in both builds.
set -euo pipefail
cd "$(dirname "$0")"
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
jobs=$(nproc)

configura_build_de_testes
cmake --build --preset testes -j "$jobs"
ctest --preset testes -j "$jobs"

configura_build_clang
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"
