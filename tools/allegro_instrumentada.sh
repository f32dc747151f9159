#!/usr/bin/env bash
# tools/allegro_instrumentada.sh DIR: builds the Allegro library's core, from Debian's own
# allegro4.4 source, with Clang under AddressSanitizer and UndefinedBehaviorSanitizer and
# libFuzzer's coverage, into DIR/instalado/. The clang preset's build runs it with its own
# allegro/ directory before linking the fuzz target, so that the sanitizers see every store the
# library's BMP reader makes, and libFuzzer its branches. Static, with no X11, sound, modules or
# add-ons, as only the reader is needed. Built again only when this script, the ignore list, the
# source's version or the compiler change; the build's chatter goes to DIR/construcao.log.
set -euo pipefail
dir=${1:?usage: tools/allegro_instrumentada.sh DIR}
cd "$(dirname "$0")/.."
. tools/dependencias.sh

ignorados=$PWD/fuzz/ignorados_ubsan.txt
mkdir -p "$dir"
# One build at a time: two builds of the preset may start together.
exec 9>"$dir/trava"
flock 9

# The same checks, unrecoverable, as the game's own code gets in the clang preset; optimised a
# little, as the reader's loops run for every input.
bandeiras=(-O1 -g -gdwarf-4 -fno-omit-frame-pointer "-fsanitize=address,undefined"
    -fno-sanitize-recover=all -fsanitize=fuzzer-no-link -fsanitize-ignorelist="$ignorados")
constroi_allegro --alvo allegro --marca "$(cat "$ignorados")" --marca "$(clang --version)" \
    "$dir" -- -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="${bandeiras[*]}" \
    -DSHARED=OFF -DWANT_MODULES=OFF -DWANT_X11=OFF -DWANT_OSS=OFF -DWANT_ALSA=OFF \
    -DWANT_JACK=OFF -DWANT_SGIAUDIO=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF \
    -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF
