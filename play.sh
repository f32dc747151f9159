#!/usr/bin/env bash
# Installs what the game needs, builds it and starts a match; exits with the game's status.
set -euo pipefail
cd "$(dirname "$0")"
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=g++ \
    --log-level=WARNING >/dev/null
cmake --build build --target jogo -j "$(nproc)"

# The images are found relative to the working directory: the repository root.
exec ./build/jogo
