#!/usr/bin/env bash
# Builds and runs the benchmarks: one pass of the frame loop against the bare library calls and
# against the memory floor, at 32 and 16 bits, and the worst picture loads (extra arguments go to
# Google Benchmark), then the start-up time to the first frame under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" libbenchmark-dev xvfb libx11-dev libxtst-dev

cmake --preset bench --log-level=WARNING
cmake --build --preset bench -j "$(nproc)"
# One core of its own, when the machine has a spare, keeps the three comparable.
fixa=()
[ "$(nproc)" -gt 1 ] && command -v taskset >/dev/null && fixa=(taskset -c "$(($(nproc) - 1))")
"${fixa[@]}" build-bench/bench/jogo_bench "$@"
build-bench/bench/tempo_inicio 9
