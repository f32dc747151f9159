#!/usr/bin/env bash
# Builds the Allegro library's core, from Debian's own allegro4.4 source, with Clang under
# AddressSanitizer and UndefinedBehaviorSanitizer and libFuzzer's coverage, into
# build-clang/allegro/instalado/, where the clang preset's fuzz target links it: the sanitizers
# then see every store the library's BMP reader makes, and libFuzzer its branches. Static, with no
# X11, sound, modules or add-ons, as only the reader is needed. Built once, and again only when
# this script, the ignore list, the source's version or the compiler change; the build's chatter
# goes to build-clang/allegro/construcao.log.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
. tools/dependencias.sh
garante_pacotes clang libclang-rt-14-dev cmake make

allegro=$raiz/build-clang/allegro
ignorados=$raiz/fuzz/ignorados_ubsan.txt
mkdir -p "$allegro"
# One build at a time: ./test.sh and tools/fuzz.sh may start together.
exec 9>"$allegro/trava"
flock 9

marca=$({ cat tools/allegro_instrumentada.sh "$ignorados"; echo "$VERSAO_ALLEGRO"; clang --version; } |
    sha256sum | cut -d' ' -f1)
if [ -s "$allegro/instalado/lib/liballeg.a" ] && [ "$(cat "$allegro/marca" 2>/dev/null)" = "$marca" ]; then
    exit 0
fi

echo "allegro: building Allegro $VERSAO_ALLEGRO under the sanitizers, for the fuzz target (once)"
rm -rf "$allegro/fonte" "$allegro/construcao" "$allegro/instalado" "$allegro/marca"
registro=$allegro/construcao.log
: >"$registro"
falha() {
    # The compiler's and CMake's own error lines, or the end of the log when there are none.
    grep -E -A3 'error|Error' "$registro" | head -40 >&2 || tail -20 "$registro" >&2
    echo "allegro: the build failed; the whole log is $registro" >&2
    exit 1
}
tarball=$(busca_fonte_allegro "$allegro/fontes")
mkdir -p "$allegro/fonte"
tar -xzf "$tarball" -C "$allegro/fonte" --strip-components=1
# The same checks, unrecoverable, as the game's own code gets in the clang preset; optimised a
# little, as the reader's loops run for every input.
bandeiras=(-O1 -g -gdwarf-4 -fno-omit-frame-pointer "-fsanitize=address,undefined"
    -fno-sanitize-recover=all -fsanitize=fuzzer-no-link -fsanitize-ignorelist="$ignorados")
CC=clang cmake -S "$allegro/fonte" -B "$allegro/construcao" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="${bandeiras[*]}" -DCMAKE_INSTALL_PREFIX="$allegro/instalado" \
    -DSHARED=OFF -DWANT_MODULES=OFF -DWANT_X11=OFF -DWANT_OSS=OFF -DWANT_ALSA=OFF \
    -DWANT_JACK=OFF -DWANT_SGIAUDIO=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF \
    -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF \
    >>"$registro" 2>&1 || falha
cmake --build "$allegro/construcao" --target allegro -j "$(nproc)" >>"$registro" 2>&1 || falha
cmake --install "$allegro/construcao" >>"$registro" 2>&1 || falha
echo "$marca" >"$allegro/marca"
