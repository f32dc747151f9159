#!/usr/bin/env bash
# Builds and runs the desktop benchmarks and writes their figures into bench/README.md (between
# the markers "figuras: desktop"): one pass of the frame loop against the bare library calls and
# against the memory floor, at 32 and 16 bits; each kind of picture loaded beside the library's
# own load_bitmap, and the worst loads and set-ups; then the start-up time to the first frame
# under Xvfb, the game beside a bare program.
#   tools/bench.sh [GOOGLE_BENCHMARK_OPTION...]
# With options (--benchmark_filter=Carrega, say) the run is printed and nothing is written: the
# document's figures always come from one whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/dependencias.sh
. tools/figuras.sh
garante_pacotes "${PACOTES_JOGO[@]}" libbenchmark-dev xvfb libx11-dev libxtst-dev python3

cmake --preset bench --log-level=WARNING
cmake --build --preset bench -j "$(nproc)"
# One core of those given, kept for it, keeps the three comparable; the start-up gets two, one
# for the game and one for its X server.
fixa_nucleos 1
if [ $# -gt 0 ]; then
    "${fixa[@]}" build-bench/bench/jogo_bench "$@"
    exit
fi

medidas=$(mktemp -d)
trap 'rm -rf "$medidas"' EXIT
"${fixa[@]}" build-bench/bench/jogo_bench --benchmark_out="$medidas/bench.json" \
    --benchmark_out_format=json
fixa_nucleos 2
"${fixa[@]}" build-bench/bench/tempo_inicio 9 | tee "$medidas/inicio.txt"
python3 tools/figuras_desempenho.py "$medidas/bench.json" "$medidas/inicio.txt" >"$medidas/figuras.md"
[ -f bench/README.md ] || printf '# Benchmarks\n' >bench/README.md
escreve_figuras bench/README.md desktop <"$medidas/figuras.md"
echo "bench: figures written into bench/README.md"
