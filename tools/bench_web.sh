#!/usr/bin/env bash
# Measures the browser build and writes the figures into bench/README.md (between the markers
# "figuras: web"), all in one run: the sizes of what is shipped, plain and gzipped; in ROUNDS
# rounds run in turn, one pass of the frame loop compiled natively, and as wasm with SIMD and
# without (run under node, whose engine is Chromium's), and a frame in the real page in headless
# Chromium, each build (the pass plus the present, without the wait for the display); from the
# start of the page's load to its first frame; and the page's memory while it plays, beside an
# empty page's. The passes run pinned to one core of those this script was given, the browser to
# two.
#   tools/bench_web.sh [ROUNDS]    (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
rodadas=${1:-5}
. tools/dependencias.sh
. tools/figuras.sh
garante_pacotes "${PACOTES_JOGO[@]}" libbenchmark-dev xvfb libx11-dev libxtst-dev chromium gzip \
    git
command -v node >/dev/null || garante_pacotes nodejs
command -v npm >/dev/null || garante_pacotes npm
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

diz() { echo "bench_web: $*"; }
obra=$raiz/build-web-construcao
log=$obra/bench.log

tools/web.sh
mkdir -p "$obra"
rm -f "$log"
diz "building the pass to time, natively and as wasm with and without SIMD (log: ${log#"$raiz"/})"
registra "$log" cmake --preset bench --log-level=WARNING
registra "$log" cmake --build --preset bench --target passo_medido -j "$(nproc)"
for variante in web web-simd; do
    allegro=allegro
    [ "$variante" = web ] || allegro="allegro-simd"
    registra "$log" cmake --preset "$variante" -B "$obra/bench-$variante" -DJOGO_BENCH=ON \
        -DALLEGRO_WEB="$obra/$allegro/instalado"
    registra "$log" cmake --build "$obra/bench-$variante" --target passo_medido -j "$(nproc)"
done
registra "$log" tests/web/modulos.sh "$(command -v npm)" "$obra/bench/modulos"
modulos=$obra/bench/modulos/node_modules
chromium=$(command -v chromium)

fixa_nucleos 1
um=("${fixa[@]}") nucleo=$nucleos_fixos
fixa_nucleos 2
dois=("${fixa[@]}") nucleos=$nucleos_fixos
# shellcheck disable=SC2016 # JavaScript's own template strings
json() { node -e 'const m = JSON.parse(require("fs").readFileSync(0, "utf8"));
                  console.log(eval(process.argv[1]))' "$1"; }
diz "$rodadas rounds: a native pass, a wasm pass with and without SIMD, a frame in the page"
nativos=() simds=() simples=() quadros_simd=() quadros_simples=() poes_simd=() poes_simples=()
for _ in $(seq "$rodadas"); do
    nativos+=("$("${um[@]}" build-bench/bench/passo_medido 15)")
    simds+=("$("${um[@]}" node "$obra/bench-web-simd/bench/passo_medido.js" 15)")
    simples+=("$("${um[@]}" node "$obra/bench-web/bench/passo_medido.js" 15)")
    quadros=$("${dois[@]}" node bench/MedeWeb.mjs "$raiz/build-web" "$chromium" "$modulos" quadros)
    [ "$(json 'm.simd.wasm.join() + " " + m.simples.wasm.join()' <<<"$quadros")" = \
        "jogo-simd.wasm jogo.wasm" ] ||
        { echo "bench_web: the page loaded the wrong builds: $quadros" >&2; exit 1; }
    quadros_simd+=("$(json 'm.simd.quadro_us.mediana.toFixed(0)' <<<"$quadros")")
    quadros_simples+=("$(json 'm.simples.quadro_us.mediana.toFixed(0)' <<<"$quadros")")
    poes_simd+=("$(json 'm.simd.apresentacao_us.mediana.toFixed(0)' <<<"$quadros")")
    poes_simples+=("$(json 'm.simples.apresentacao_us.mediana.toFixed(0)' <<<"$quadros")")
done
faixa() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ if ($1 == $2) print $1; else print $1 "–" $2 }'; }
menor() { printf '%s\n' "$@" | sort -g | head -n1; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
nativo=$(menor "${nativos[@]}")

diz "the page in headless Chromium: 9 loads, then its memory"
carga=$("${dois[@]}" node bench/MedeWeb.mjs "$raiz/build-web" "$chromium" "$modulos" carga 9)
# shellcheck disable=SC2016 # JavaScript's own template strings
read -r mediana menor_carga maior_carga rss pico heap vazia <<<"$(json '
    (() => { const c = m.cargas_ms.slice().sort((a, b) => a - b), r = Math.round;
             return `${r(c[Math.floor(c.length / 2)])} ${r(c[0])} ${r(c[c.length - 1])} ` +
                    `${(m.jogo.rss_kib / 1024).toFixed(0)} ${(m.jogo.pico_kib / 1024).toFixed(0)} ` +
                    `${m.jogo.heap_js_kib} ${(m.vazia.rss_kib / 1024).toFixed(0)}`; })()' \
    <<<"$carga")"

tamanhos() {
    local arquivo
    for arquivo in build-web/*; do
        [ "$arquivo" != build-web/jogo-web.zip ] || continue
        # shellcheck disable=SC2016 # Markdown's backquotes
        printf '| `%s` | %s | %s |\n' "${arquivo#build-web/}" "$(wc -c <"$arquivo")" \
            "$(gzip -9cn "$arquivo" | wc -c)"
    done
}

[ -f bench/README.md ] || printf '# Benchmarks\n' >bench/README.md
escreve_figuras bench/README.md web <<EOF2
## In the browser

Written by \`tools/bench_web.sh\` ($(date -u +%Y-%m-%d), $(nproc) cores given, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'); $(chromium --version 2>/dev/null | head -n1), node $(node --version), emscripten $(emcc --version 2>&1 | head -n1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n1)).
Each figure as measured in this one run; the passes pinned to core $nucleo, the browser to cores
$nucleos.

What is shipped, in bytes (the page loads one of the two wasm files):

| file | plain | gzip -9 |
|---|---|---|
$(tamanhos)

One pass of the frame loop at 32 bits on memory bitmaps (the real loop, for an exact number of
passes; the fastest of 15 repetitions of 500 passes; the range over $rodadas rounds, each running
the three in turn):

| native | wasm with SIMD | wasm, plain | SIMD / native | plain / native |
|---|---|---|---|---|
| $(faixa "${nativos[@]}") µs | $(faixa "${simds[@]}") µs | $(faixa "${simples[@]}") µs | $(razao "$(menor "${simds[@]}")" "$nativo") | $(razao "$(menor "${simples[@]}")" "$nativo") |

A frame in the real page, in the same rounds: from the display's callback that resumes the game
to the return of the present's \`putImageData\`, so one pass, the present and ASYNCIFY's rewind,
without the wait for the display (the median of 300 frames a round; the range over the rounds):

| build | a frame | of which \`putImageData\` | frame / native pass (best rounds) |
|---|---|---|---|
| SIMD | $(faixa "${quadros_simd[@]}") µs | $(faixa "${poes_simd[@]}") µs | $(razao "$(menor "${quadros_simd[@]}")" "$nativo") |
| plain | $(faixa "${quadros_simples[@]}") µs | $(faixa "${poes_simples[@]}") µs | $(razao "$(menor "${quadros_simples[@]}")" "$nativo") |

- From the start of the page's load to its first frame on the canvas, Play pressed as soon as
  it can be, served from 127.0.0.1 with no cache: median $mediana ms ($menor_carga–$maior_carga ms over 9 loads).
- The page's memory after two seconds of play: the renderer that holds the page (found by the
  process id the browser names for it) holds $rss MiB (peak $pico MiB), of which the JS heap is
  $heap KiB; an empty page's renderer in the same browser holds $vazia MiB, so the game adds
  $((rss - vazia)) MiB.
- In the browser the loop is paced by the display: one pass, and one pixel a held key, per
  shown frame (60 a second at 60 Hz), however fast a pass is.
EOF2
diz "figures written into bench/README.md"
