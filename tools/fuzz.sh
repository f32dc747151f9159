#!/usr/bin/env bash
# A long fuzz run of the picture check and the in-memory load: tools/fuzz.sh MINUTES (default
# 10), with Clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, one job per
# core. New inputs gather in build-fuzz/achados/, anything that fails in build-fuzz/; each failure
# is printed with the command that replays it. The committed seeds are in fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
minutos=${1:-10}
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
configura_build_clang build-fuzz
cmake --build build-fuzz --target fuzz_arquivo_bmp -j "$(nproc)"
mkdir -p build-fuzz/achados
segundos=$(awk -v m="$minutos" 'BEGIN { print int(m * 60) }')
cd build-fuzz
status=0
./fuzz/fuzz_arquivo_bmp -max_total_time="$segundos" -malloc_limit_mb=64 -rss_limit_mb=1024 \
    -jobs="$(nproc)" -workers="$(nproc)" -artifact_prefix="$PWD/" achados ../fuzz/corpus ||
    status=$?
for falha in crash-* leak-* oom-* timeout-*; do
    if [ -e "$falha" ]; then
        echo "failure: build-fuzz/$falha (replay: build-fuzz/fuzz/fuzz_arquivo_bmp build-fuzz/$falha)"
    fi
done
exit "$status"
