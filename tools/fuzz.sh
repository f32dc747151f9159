#!/usr/bin/env bash
# A long fuzz run of the picture check and the in-memory load: tools/fuzz.sh MINUTES (default
# 10), with Clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, against the
# library built under the same sanitizers (by the clang build, tools/allegro_instrumentada.sh),
# one job per core.
# New inputs gather in build-clang/achados/, anything that fails in build-clang/; each failure is
# printed with the command that replays it. Then the findings, cut down to those that add
# coverage, and the failures are replayed through the real library under valgrind. The committed
# seeds are in fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
minutos=${1:-10}
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
configura_build_clang
cmake --build build-clang --target fuzz_arquivo_bmp -j "$(nproc)"
configura_build_de_testes
cmake --build build --target reproduz_arquivo_bmp -j "$(nproc)"

segundos=$(awk -v m="$minutos" 'BEGIN { print int(m * 60) }')
cd build-clang
mkdir -p achados
rm -rf falhas minimos && mkdir falhas minimos
export UBSAN_OPTIONS=print_stacktrace=1
status=0
./fuzz/fuzz_arquivo_bmp -max_total_time="$segundos" -malloc_limit_mb=64 -rss_limit_mb=1024 \
    -jobs="$(nproc)" -workers="$(nproc)" -artifact_prefix="$PWD/" achados ../fuzz/corpus ||
    status=$?
for falha in crash-* leak-* oom-* timeout-*; do
    if [ -e "$falha" ]; then
        echo "failure: build-clang/$falha (replay: build-clang/fuzz/fuzz_arquivo_bmp build-clang/$falha)"
        cp "$falha" falhas/
    fi
done

# valgrind sees what the real library does with them, unsanitized; the replay stops at the first
# input that crashes it, so the failures come last.
./fuzz/fuzz_arquivo_bmp -merge=1 -malloc_limit_mb=64 -rss_limit_mb=1024 minimos achados \
    >merge.log 2>&1 || { tail -20 merge.log >&2; exit 1; }
cd ..
replay=(valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite
    build/fuzz/reproduz_arquivo_bmp build-clang/minimos build-clang/falhas)
echo "fuzz: under valgrind with the real library: ${replay[*]}"
status_valgrind=0
"${replay[@]}" || status_valgrind=$?
[ "$status" -ne 0 ] || status=$status_valgrind
exit "$status"
