#!/usr/bin/env bash
# Builds the game for the browser into build-web/, which holds only what is shipped:
#   index.html, pagina.js          the page and its script;
#   servico.js, manifest.webmanifest, icone-192.png, icone-512.png
#                                  the service worker that keeps the files for offline, and what
#                                  installs the page as an app;
#   jogo.js                        emscripten's glue, which loads either build of the game;
#   jogo-simd.wasm, jogo.wasm      the game compiled with wasm's 128-bit SIMD, and without it for
#                                  browsers that lack it (the page picks one);
#   jogo.data                      its two pictures, preloaded; any static host serves them;
#   jogo-web.zip                   the same files in one folder, jogo-web.
# Allegro is compiled twice, plain and with SIMD, from Debian's own source (the same checked
# fetch as the Windows and instrumented builds), by the project in web/allegro/ with the browser
# platform there, each kept in build-web-construcao/ (allegro/, allegro-simd/) while its project
# and compiler stay the same; the game's two builds (presets web and web-simd), the logs and the
# tests' tools live in build-web-construcao/ too. The two builds of the game must give the same
# glue and data, byte for byte, for the page to share them: the build fails otherwise. Offline:
# emscripten's own frozen cache, no ports. Every date in the zip is the last commit's (or
# SOURCE_DATE_EPOCH's), so one commit always gives the same bytes.
# What the tools print goes to logs; this prints what it does, where the results are, and the end
# of the log of any step that fails.
#
# tools/web.sh --test then runs the browser tests (the CTest label `web`: Debian's chromium,
# headless, through puppeteer-core, against a server on 127.0.0.1), and last builds a clone of
# the last commit in a directory with a space in its path and checks that the two builds are
# identical, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
testar=0
[ "${1:-}" = --test ] && testar=1
. tools/dependencias.sh
PACOTES_WEB=(emscripten cmake make patch zip git)
garante_pacotes "${PACOTES_WEB[@]}"

diz() { echo "web: $*"; }
datas_da_construcao
# emcc's optimiser runs under node, which may not look in Debian's own module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
saida=$raiz/build-web
obra=$raiz/build-web-construcao
emscripten=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# constroi: Allegro's two builds (each unless already built with the same project and
# compiler), the game's two, the page's folder and the zip.
constroi() {
    # A source already fetched and checked, here or by whoever started this build, does.
    local tarball=${ALLEGRO_TARBALL:-$obra/allegro/fontes/allegro4.4_$VERSAO_ALLEGRO.orig.tar.gz}
    [ -s "$tarball" ] || tarball=
    local marca simd variante
    marca=$(emcc --version 2>&1 | head -n 1)
    for simd in OFF ON; do
        variante=allegro
        [ "$simd" = OFF ] || variante=allegro-simd
        ALLEGRO_TARBALL=$tarball constroi_allegro --projeto "$raiz/web/allegro" --marca "$marca" \
            "$obra/$variante" -- -DCMAKE_TOOLCHAIN_FILE="$emscripten" \
            -DCMAKE_BUILD_TYPE=Release -DALLEGRO_WEB_SIMD=$simd || exit 1
        [ -n "$tarball" ] || tarball=$obra/allegro/fontes/allegro4.4_$VERSAO_ALLEGRO.orig.tar.gz
    done

    diz "building the game, plain and with SIMD (log: ${obra#"$raiz"/}/jogo.log)"
    rm -f "$obra/jogo.log"
    registra "$obra/jogo.log" cmake --preset web -B "$obra/jogo" \
        -DALLEGRO_WEB="$obra/allegro/instalado"
    registra "$obra/jogo.log" cmake --build "$obra/jogo" --target jogo -j "$(nproc)"
    registra "$obra/jogo.log" cmake --preset web-simd -B "$obra/jogo-simd" \
        -DALLEGRO_WEB="$obra/allegro-simd/instalado"
    registra "$obra/jogo.log" cmake --build "$obra/jogo-simd" --target jogo -j "$(nproc)"
    local arquivo
    for arquivo in jogo.js jogo.data; do
        cmp -s "$obra/jogo/$arquivo" "$obra/jogo-simd/$arquivo" || {
            echo "web: the plain and the SIMD builds made different $arquivo files; the page" \
                "needs one for both (diff $obra/jogo/$arquivo $obra/jogo-simd/$arquivo)" >&2
            exit 1
        }
    done

    local pasta=$obra/pacote/jogo-web
    rm -rf "$saida" "$obra/pacote"
    mkdir -p "$saida" "$pasta"
    cp "$obra/jogo-simd/jogo.wasm" "$saida/jogo-simd.wasm"
    for arquivo in "$obra/jogo/jogo.js" "$obra/jogo/jogo.wasm" "$obra/jogo/jogo.data" \
        web/index.html web/pagina.js web/manifest.webmanifest; do
        cp "$arquivo" "$saida/"
    done
    local lado
    for lado in 192 512; do
        cp "instalacao/icones/$lado.png" "$saida/icone-$lado.png"
    done
    # The worker's version is the other files' contents: a build that changes any of them
    # changes the worker, which browsers then install in place of the old one.
    local versao
    versao=$(cd "$saida" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort |
        xargs sha256sum | sha256sum | cut -c1-16)
    sed "s/@VERSAO@/$versao/" web/servico.js >"$saida/servico.js"
    cp "$saida"/* "$pasta/"
    chmod 644 "$saida"/* "$pasta"/*
    chmod 755 "$pasta"
    find "$obra/pacote" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$obra/pacote" && find jogo-web | LC_ALL=C sort | zip -qX -@ "$saida/jogo-web.zip")
}

constroi
diz "the page:  ${saida#"$raiz"/}/index.html (python3 -m http.server --bind 127.0.0.1 --directory ${saida#"$raiz"/} 8000, then open http://127.0.0.1:8000/)"
diz "the zip:   ${saida#"$raiz"/}/jogo-web.zip"
[ "$testar" -eq 1 ] || exit 0

diz "the tests, in headless Chromium (log: ${obra#"$raiz"/}/testes.log)"
garante_pacotes chromium unzip
garante_node
rm -f "$obra/testes.log"
registra "$obra/testes.log" cmake --preset web -B "$obra/testes" -DJOGO_TESTES_WEB=ON \
    -DALLEGRO_WEB="$obra/allegro/instalado" -DJOGO_WEB_PAGINA="$saida"
ctest --test-dir "$obra/testes" -L web --output-on-failure -j 2

# Two clones of one commit give the same bytes. A tree with changes not committed is not that
# commit: then two clones of it are built and compared instead.
de_novo="$obra/de novo"
rm -rf "$de_novo"
mkdir -p "$de_novo"
referencia=$saida
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    diz "this tree has changes not committed: comparing two clones of the last commit"
    registra "$obra/de-novo.log" git clone -q --no-local "$raiz" "$de_novo/clone a"
    ALLEGRO_TARBALL=$obra/allegro/fontes/allegro4.4_$VERSAO_ALLEGRO.orig.tar.gz \
        registra "$obra/de-novo.log" "$de_novo/clone a/tools/web.sh"
    referencia="$de_novo/clone a/build-web"
fi
diz "building a clone of the last commit from nothing, to compare (in ${de_novo#"$raiz"/}/)"
registra "$obra/de-novo.log" git clone -q --no-local "$raiz" "$de_novo/clone b"
ALLEGRO_TARBALL=$obra/allegro/fontes/allegro4.4_$VERSAO_ALLEGRO.orig.tar.gz \
    registra "$obra/de-novo.log" "$de_novo/clone b/tools/web.sh"
diferentes=()
[ "$(ls "$referencia")" = "$(ls "$de_novo/clone b/build-web")" ] || diferentes+=("the list of files")
for arquivo in "$referencia"/*; do
    arquivo=${arquivo##*/}
    cmp -s "$referencia/$arquivo" "$de_novo/clone b/build-web/$arquivo" || diferentes+=("$arquivo")
done
if [ ${#diferentes[@]} -gt 0 ]; then
    echo "web: the two builds differ in: ${diferentes[*]}" >&2
    exit 1
fi
rm -rf "$de_novo"
diz "the two builds are identical: every file in build-web/"
