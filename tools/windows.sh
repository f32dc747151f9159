#!/usr/bin/env bash
# Builds the game for 64-bit Windows, cross-compiled with MinGW-w64, into
# build-windows/jogo-windows.zip: jogo.exe (Allegro and the compiler's runtime linked in, so no
# DLL has to sit beside it), the pictures, the licence and how to play. Allegro itself is built
# once, from Debian's own source package with the patches in windows/ applied (each says what it
# mends), and kept in build-windows/allegro/.
#
# tools/windows.sh --test then runs the Windows tests under Wine (not a real Windows), in a
# private Xvfb: the zip unpacked and played, each player's keys, refusals in a message box, and
# the keyboard-failure path twenty times over.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
testar=0
[ "${1:-}" = --test ] && testar=1
. tools/dependencias.sh
PACOTES_WINDOWS=(g++-mingw-w64-x86-64-win32 cmake make patch zip unzip ca-certificates)
garante_pacotes "${PACOTES_WINDOWS[@]}"

saida=$raiz/build-windows
allegro=$saida/allegro
versao=$VERSAO_ALLEGRO
mkdir -p "$allegro"

# Built again whenever a patch or the toolchain changes.
marca=$(cat windows/allegro-*.patch windows/mingw-w64-x86_64.cmake | sha256sum | cut -d' ' -f1)
if [ ! -s "$allegro/instalado/lib/liballeg.a" ] || [ "$(cat "$allegro/marca" 2>/dev/null)" != "$marca" ]; then
    echo "windows: building Allegro $versao for Windows (once)"
    tarball=$(busca_fonte_allegro "$allegro/fontes")
    rm -rf "$allegro/fonte" "$allegro/construcao" "$allegro/instalado"
    mkdir -p "$allegro/fonte"
    tar -xzf "$tarball" -C "$allegro/fonte" --strip-components=1
    for correcao in windows/allegro-*.patch; do
        patch -d "$allegro/fonte" -p1 --quiet <"$correcao"
    done
    cmake -S "$allegro/fonte" -B "$allegro/construcao" \
        -DCMAKE_TOOLCHAIN_FILE="$raiz/windows/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$allegro/instalado" -DSHARED=OFF -DWANT_EXAMPLES=OFF \
        -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF -DWANT_ALLEGROGL=OFF \
        -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF --log-level=WARNING >/dev/null
    cmake --build "$allegro/construcao" -j "$(nproc)" >"$allegro/construcao.log" 2>&1 ||
        { tail -20 "$allegro/construcao.log" >&2; exit 1; }
    cmake --install "$allegro/construcao" >/dev/null
    echo "$marca" >"$allegro/marca"
fi

echo "windows: building the game"
cmake --preset windows --log-level=WARNING >/dev/null
cmake --build --preset windows --target jogo jogo_sem_teclado -j "$(nproc)"

# The zip, with every date the last commit's, so that one commit always makes the same zip.
pasta=$saida/jogo-windows
rm -rf "$pasta" "$saida/jogo-windows.zip"
mkdir -p "$pasta/Arquivos/Imagens"
cp "$saida/jogo/jogo.exe" "$pasta/"
cp Arquivos/Imagens/Objeto1.bmp Arquivos/Imagens/Objeto2.bmp "$pasta/Arquivos/Imagens/"
sed 's/$/\r/' LICENSE >"$pasta/LICENSE"
sed 's/$/\r/' windows/COMO-JOGAR.txt >"$pasta/COMO-JOGAR.txt"
data=$(git log -1 --format=%ct 2>/dev/null || date -r CMakeLists.txt +%s)
find "$pasta" -exec touch -d "@$data" {} +
(cd "$pasta" && find . -mindepth 1 | LC_ALL=C sort | zip -qX -@ "$saida/jogo-windows.zip")
echo "windows: $saida/jogo-windows.zip"
[ "$testar" -eq 1 ] || exit 0

echo "windows: the tests, under Wine"
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" wine wine64
configura_build_de_testes >/dev/null
cmake --build build --target testes_wine -j "$(nproc)"
export WINEPREFIX=$saida/wine WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
if [ ! -s "$WINEPREFIX/system.reg" ]; then
    # Made once, and with no display: each test brings an X server of its own.
    env -u DISPLAY timeout 300 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    timeout 60 /usr/lib/wine/wineserver -w || true
    [ -s "$WINEPREFIX/system.reg" ] || { echo "windows: wineboot made no prefix" >&2; exit 1; }
fi
JOGO_WINDOWS_ZIP=$saida/jogo-windows.zip JOGO_SEM_TECLADO=$saida/jogo/jogo_sem_teclado.exe \
    build/tests/testes_wine
