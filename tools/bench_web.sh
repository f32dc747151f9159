#!/usr/bin/env bash
# Measures the browser build and writes the figures into bench/README.md (between the markers
# "figuras: web"): the sizes of what is shipped, plain and gzipped; one pass of the frame loop
# compiled to wasm (run under node, whose engine is Chromium's) beside the same pass compiled
# natively, in alternating runs on one core; from the start of the page's load to its first
# frame in headless Chromium, served from 127.0.0.1; and the page's memory while it plays.
#   tools/bench_web.sh [ROUNDS]    (default 5 rounds of the two passes)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
rodadas=${1:-5}
. tools/dependencias.sh
. tools/figuras.sh
garante_pacotes "${PACOTES_JOGO[@]}" libbenchmark-dev xvfb libx11-dev libxtst-dev chromium gzip
command -v node >/dev/null || garante_pacotes nodejs
command -v npm >/dev/null || garante_pacotes npm
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

diz() { echo "bench_web: $*"; }
obra=$raiz/build-web-construcao
log=$obra/bench.log

tools/web.sh
mkdir -p "$obra"
rm -f "$log"
diz "building the pass to time, natively and as wasm (log: ${log#"$raiz"/})"
registra "$log" cmake --preset bench --log-level=WARNING
registra "$log" cmake --build --preset bench --target passo_medido -j "$(nproc)"
registra "$log" cmake --preset web -B "$obra/bench" -DJOGO_BENCH=ON -DALLEGRO_WEB="$obra/allegro/instalado"
registra "$log" cmake --build "$obra/bench" --target passo_medido -j "$(nproc)"
registra "$log" tests/web/modulos.sh "$(command -v npm)" "$obra/bench/modulos"

# One core of its own, when the machine has a spare, keeps the two comparable.
fixa=()
[ "$(nproc)" -gt 1 ] && command -v taskset >/dev/null && fixa=(taskset -c "$(($(nproc) - 1))")
diz "one pass of the frame loop, $rodadas rounds of native and wasm in turn"
nativos=() wasms=()
for _ in $(seq "$rodadas"); do
    nativos+=("$("${fixa[@]}" build-bench/bench/passo_medido 15)")
    wasms+=("$("${fixa[@]}" node "$obra/bench/bench/passo_medido.js" 15)")
done
faixa() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ if ($1 == $2) print $1; else print $1 "–" $2 }'; }
razao=$(printf '%s\n' "${nativos[@]}" | sort -g | head -n1)
razao=$(printf '%s\n' "${wasms[@]}" | sort -g | head -n1 | awk -v n="$razao" '{ printf "%.2f", $1 / n }')

diz "the page in headless Chromium: 9 loads, then its memory"
medida=$(node bench/MedeWeb.mjs "$raiz/build-web" "$(command -v chromium)" \
    "$obra/bench/modulos/node_modules" 9)
# shellcheck disable=SC2016 # JavaScript's own template strings
cargas=$(printf '%s' "$medida" | node -e '
    const m = JSON.parse(require("fs").readFileSync(0, "utf8"));
    const c = m.cargas_ms.slice().sort((a, b) => a - b);
    const r = (x) => Math.round(x);
    console.log(`${r(c[Math.floor(c.length / 2)])} ${r(c[0])} ${r(c[c.length - 1])} ` +
                `${(m.memoria.renderizador_kib / 1024).toFixed(0)} ` +
                `${(m.memoria.pico_kib / 1024).toFixed(0)} ${m.memoria.heap_js_kib} ` +
                `${(m.vazia_kib / 1024).toFixed(0)}`)')
read -r mediana menor maior rss pico heap vazia <<<"$cargas"

tamanhos() {
    local arquivo
    for arquivo in jogo.wasm jogo.js jogo.data index.html; do
        # shellcheck disable=SC2016 # Markdown's backquotes
        printf '| `%s` | %s | %s |\n' "$arquivo" "$(wc -c <"build-web/$arquivo")" \
            "$(gzip -9cn "build-web/$arquivo" | wc -c)"
    done
}

[ -f bench/README.md ] || printf '# Benchmarks\n' >bench/README.md
escreve_figuras bench/README.md web <<EOF2
## In the browser

Written by \`tools/bench_web.sh\` ($(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'); $(chromium --version 2>/dev/null | head -n1), node $(node --version), emscripten $(emcc --version 2>&1 | head -n1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n1)).

What is shipped, in bytes:

| file | plain | gzip -9 |
|---|---|---|
$(tamanhos)

One pass of the frame loop at 32 bits on memory bitmaps (the real loop, for an exact number of
passes; the fastest of 15 repetitions of 500 passes, the range over $rodadas rounds run in turn on
one core):

| native | wasm | wasm / native (fastest of each) |
|---|---|---|
| $(faixa "${nativos[@]}") µs | $(faixa "${wasms[@]}") µs | $razao |

- From the start of the page's load to its first frame on the canvas, Play pressed as soon as
  it can be, served from 127.0.0.1 with no cache: median $mediana ms ($menor–$maior ms over 9 loads).
- The page's memory after two seconds of play: its renderer process holds $rss MiB (peak
  $pico MiB), of which the JS heap is $heap KiB; the same browser's renderer for an empty page
  holds $vazia MiB.
- In the browser the loop is paced by the display: one pass, and one pixel a held key, per
  shown frame (60 a second at 60 Hz), however fast a pass is.
EOF2
diz "figures written into bench/README.md"
