#!/usr/bin/env bash
# A long fuzz run of the picture check and the in-memory load: tools/fuzz.sh MINUTES (default
# 10), with Clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, one job per
# core. New inputs gather in build-clang/achados/, anything that fails in build-clang/; each failure
# is printed with the command that replays it. The committed seeds are in fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
minutos=${1:-10}
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
configura_build_clang
cmake --build build-clang --target fuzz_arquivo_bmp -j "$(nproc)"
mkdir -p build-clang/achados
segundos=$(awk -v m="$minutos" 'BEGIN { print int(m * 60) }')
cd build-clang
status=0
./fuzz/fuzz_arquivo_bmp -max_total_time="$segundos" -malloc_limit_mb=64 -rss_limit_mb=1024 \
    -jobs="$(nproc)" -workers="$(nproc)" -artifact_prefix="$PWD/" achados ../fuzz/corpus ||
    status=$?
for falha in crash-* leak-* oom-* timeout-*; do
    if [ -e "$falha" ]; then
        echo "failure: build-clang/$falha (replay: build-clang/fuzz/fuzz_arquivo_bmp build-clang/$falha)"
    fi
done
exit "$status"
