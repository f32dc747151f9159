#!/usr/bin/env bash
# Builds the Debian package in DIRECTORY (default build-pacote/) and prints its path. Built as
# Debian builds its own: the distribution's compiler and linker flags from dpkg-buildflags, all
# hardening on, no CMake build type over them; the program stripped; and every date taken from
# the last commit, so that two builds of one commit are the same byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" dpkg-dev file
mkdir -p "${1:-build-pacote}"
destino=$(cd "${1:-build-pacote}" && pwd)

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    dpkg-parsechangelog -l instalacao/changelog -STimestamp)
export SOURCE_DATE_EPOCH DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Neither the tree's path nor the build's ends up in the program.
mapas="-ffile-prefix-map=$raiz=. -ffile-prefix-map=$destino=."
extra=-fstack-clash-protection
cmake -S . -B "$destino" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $extra $mapas" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" --log-level=WARNING >&2
cmake --build "$destino" -j "$(nproc)" >&2
(cd "$destino" && rm -f jogo_*.deb && cpack -G DEB >&2)
ls "$destino"/jogo_*.deb
