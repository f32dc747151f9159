#!/usr/bin/env bash
# Installs what the game needs, builds it and starts a match; exits with the game's status.
set -euo pipefail
cd "$(dirname "$0")"
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}"

cmake --preset jogar --log-level=WARNING >/dev/null
cmake --build --preset jogar -j "$(nproc)"

# The images are found relative to the working directory: the repository root.
exec ./build-jogar/jogo
