#!/usr/bin/env bash
# Builds the Debian package (build-pacote/jogo_VERSION_ARCH.deb) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" dpkg-dev file

cmake -S . -B build-pacote -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF --log-level=WARNING
cmake --build build-pacote --target jogo -j "$(nproc)"
(cd build-pacote && cpack -G DEB >/dev/null)
ls "$PWD"/build-pacote/jogo_*.deb
