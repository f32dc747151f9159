#!/usr/bin/env bash
# Builds the game for 64-bit Windows, cross-compiled with MinGW-w64, into build-windows/:
#   jogo-windows.zip  one folder, Jogo, holding jogo.exe (Allegro and the compiler's runtime linked
#                     in, so no DLL has to sit beside it; with its icon, version information and
#                     manifest), the pictures, LICENSE.txt and HOW-TO-PLAY.txt;
#   jogo-setup.exe    the same files in an installer for the current user (makensis), with
#                     lancador.exe, which the Start menu starts: it gives the game the player's
#                     pictures, from a folder of the player's own, and the game's own where the
#                     player has none; Start-menu entries for it, for the how-to-play text and for
#                     that folder; and an uninstaller.
# Allegro itself is built once, from Debian's own source package with the patches in windows/
# applied (each says what it mends), and kept in build-windows/allegro/. Every date in what is
# built is the last commit's (or SOURCE_DATE_EPOCH's), so one commit always gives the same bytes.
# What the tools print goes to logs beside what they build; this prints what it does, where the
# results are, and the end of the log of any step that fails.
#
# tools/windows.sh --test then runs the Windows tests under Wine (not a real Windows), in a
# private Xvfb: the zip unpacked and played, each player's keys, refusals in a message box, the
# keyboard-failure path, the resources of the programs, and the installer in a fresh prefix
# (install, play from the Start menu with and without the player's pictures, reinstall and
# upgrade over them, uninstall). Last, it builds everything again from nothing in
# build-windows/de-novo/ and checks that the two builds are identical; the soak, the
# keyboard-failure path twenty times over, runs under Wine meanwhile (its log: soak.log).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
testar=0
[ "${1:-}" = --test ] && testar=1
. tools/dependencias.sh
PACOTES_WINDOWS=(g++-mingw-w64-x86-64-win32 cmake make patch zip unzip ca-certificates icoutils
    nsis)
garante_pacotes "${PACOTES_WINDOWS[@]}"

diz() { echo "windows: $*"; }
datas_da_construcao
saida=$raiz/build-windows
versao=$VERSAO_ALLEGRO

# constroi DIR: Allegro (unless already built there with the same patches and toolchain), the
# game, the zip and the installer, all under DIR.
constroi() {
    local dir=$1 allegro=$1/allegro jogo=$1/jogo
    # The source the first build fetched, and checked, does for any later one.
    local tarball=$saida/allegro/fontes/allegro4.4_$versao.orig.tar.gz
    [ "$dir" != "$saida" ] && [ -s "$tarball" ] || tarball=
    local correcoes=() correcao
    for correcao in windows/allegro-*.patch; do correcoes+=(--correcao "$correcao"); done
    ALLEGRO_TARBALL=$tarball constroi_allegro "${correcoes[@]}" \
        --marca "$(cat windows/mingw-w64-x86_64.cmake)" "$allegro" -- \
        -DCMAKE_TOOLCHAIN_FILE="$raiz/windows/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DSHARED=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF \
        -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF || exit 1

    diz "building the game (log: ${jogo#"$raiz"/}/construcao.log)"
    mkdir -p "$jogo"
    rm -f "$jogo/construcao.log" "$dir/instalador.log"
    registra "$jogo/construcao.log" cmake --preset windows -B "$jogo" \
        -DALLEGRO_WINDOWS="$allegro/instalado"
    registra "$jogo/construcao.log" cmake --build "$jogo" --target jogo lancador jogo_sem_teclado \
        -j "$(nproc)"

    # The zip and the installer hold the same files, with the same dates and modes; the installer
    # adds the launcher, dated and moded alike (makensis keeps each file's date).
    local pasta=$dir/jogo-windows/Jogo so_instalado=$dir/so-instalado
    rm -rf "$dir/jogo-windows" "$dir/jogo-windows.zip" "$dir/jogo-setup.exe" "$so_instalado"
    mkdir -p "$pasta/Arquivos/Imagens" "$so_instalado"
    install -m 644 "$jogo/lancador.exe" "$so_instalado/"
    touch -d "@$SOURCE_DATE_EPOCH" "$so_instalado/lancador.exe"
    cp "$jogo/jogo.exe" "$pasta/"
    cp Arquivos/Imagens/Objeto1.bmp Arquivos/Imagens/Objeto2.bmp "$pasta/Arquivos/Imagens/"
    sed 's/$/\r/' LICENSE >"$pasta/LICENSE.txt"
    sed 's/$/\r/' windows/HOW-TO-PLAY.txt >"$pasta/HOW-TO-PLAY.txt"
    find "$dir/jogo-windows" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    find "$dir/jogo-windows" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$dir/jogo-windows" && find Jogo | LC_ALL=C sort | zip -qX -@ "$dir/jogo-windows.zip")
    registra "$dir/instalador.log" makensis -V2 -WX -DPASTA="$pasta" -DCONSTRUCAO="$jogo" \
        -DSO_INSTALADO="$so_instalado" -DSAIDA="$dir/jogo-setup.exe" windows/instalador.nsi
}

constroi "$saida"
diz "the zip:       ${saida#"$raiz"/}/jogo-windows.zip"
diz "the installer: ${saida#"$raiz"/}/jogo-setup.exe"
[ "$testar" -eq 1 ] || exit 0

diz "the tests, under Wine"
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" wine wine64 libxml2-utils
rm -f "$saida/testes.log"
registra "$saida/testes.log" configura_build_de_testes
registra "$saida/testes.log" cmake --build build --target testes_wine -j "$(nproc)"
export WINEPREFIX=$saida/wine WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
if [ ! -s "$WINEPREFIX/system.reg" ]; then
    # Made once, with no display (each test brings an X server of its own) and a home of its
    # own, where Wine makes its menu folders.
    mkdir -p "$saida/casa-wine"
    env -u DISPLAY HOME="$saida/casa-wine" timeout 300 /usr/lib/wine/wine64 wineboot -i \
        >/dev/null 2>&1 || true
    timeout 60 /usr/lib/wine/wineserver -w || true
    [ -s "$WINEPREFIX/system.reg" ] || { echo "windows: wineboot made no prefix" >&2; exit 1; }
fi
export JOGO_WINDOWS_ZIP=$saida/jogo-windows.zip JOGO_SEM_TECLADO=$saida/jogo/jogo_sem_teclado.exe \
    JOGO_INSTALADOR=$saida/jogo-setup.exe JOGO_LANCADOR=$saida/jogo/lancador.exe
build/tests/testes_wine --gtest_filter='-*Soak*'

# The soak waits on Wine most of the time: it runs beside the second build.
diz "the soak under Wine, beside the second build (log: ${saida#"$raiz"/}/soak.log)"
# In a process group of its own, so that the Xvfb and Wine it starts end with it if the build fails.
setsid build/tests/testes_wine --gtest_filter='*Soak*' >"$saida/soak.log" 2>&1 &
soak=$!
trap 'kill -- -"$soak" 2>/dev/null || true' EXIT

de_novo=$saida/de-novo
diz "building everything again from nothing, to compare (in ${de_novo#"$raiz"/}/)"
rm -rf "$de_novo"
constroi "$de_novo"
diferentes=()
for arquivo in jogo/jogo.exe jogo/lancador.exe jogo-windows.zip jogo-setup.exe; do
    cmp -s "$saida/$arquivo" "$de_novo/$arquivo" || diferentes+=("$arquivo")
done
status_soak=0
wait "$soak" || status_soak=$?
trap - EXIT
if [ "$status_soak" -ne 0 ]; then
    tail -n 40 "$saida/soak.log" >&2
    echo "windows: the soak under Wine failed (the whole log: $saida/soak.log)" >&2
    exit 1
fi
diz "the soak under Wine passed"
if [ ${#diferentes[@]} -gt 0 ]; then
    echo "windows: the two builds differ in: ${diferentes[*]}" >&2
    exit 1
fi
diz "the two builds are identical: jogo.exe, lancador.exe, jogo-windows.zip, jogo-setup.exe"
