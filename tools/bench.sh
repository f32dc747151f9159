#!/usr/bin/env bash
# Builds and runs the frame-loop benchmark: one pass of the game against the bare library calls
# and against the memory floor, at 32 and 16 bits. Extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" libbenchmark-dev

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DJOGO_BENCH=ON -DBUILD_TESTING=OFF \
    --log-level=WARNING
cmake --build build-bench --target jogo_bench -j "$(nproc)"
# One core of its own, when the machine has a spare, keeps the three comparable.
fixa=()
[ "$(nproc)" -gt 1 ] && command -v taskset >/dev/null && fixa=(taskset -c 1)
exec "${fixa[@]}" build-bench/bench/jogo_bench "$@"
