#!/usr/bin/env bash
# tools/bench_cruzado.sh [RUNS]: one pass of the frame loop (at 32 and 16 bits, memory bitmaps for
# the screen) and the start-up to the first frame under Xvfb (the median of RUNS, default 9), for
# the native build beside arm64 and armhf run under qemu-user, side by side in one run, each on
# one core of its own. Emulation on this machine, not ARM hardware: the ARM figures say what
# emulation costs here, not how fast a Raspberry Pi is. The ARM programs are cross-built from the
# last commit in the build machines of tools/cruzado.sh and run by qemu with that machine as
# their root for libraries (no binfmt registration, nothing on the host changed). The figures go
# into bench/README.md. Needs root (mmdebstrap, chroot, mount).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
temporario=${TMPDIR:-/tmp}
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
vezes=${1:-9}
[ "$(id -u)" -eq 0 ] ||
    { echo "bench_cruzado: needs root (mmdebstrap, chroot, mount)" >&2; exit 1; }
cd "$raiz"
. tools/dependencias.sh
. tools/maquinas.sh
. tools/figuras.sh
garante_pacotes "${PACOTES_JOGO[@]}" libbenchmark-dev xvfb libx11-dev libxtst-dev mmdebstrap \
    qemu-user-static git python3
cmake --preset bench --log-level=WARNING
cmake --build --preset bench -j "$(nproc)"
trap apaga_maquinas EXIT
paralelo=$(($(nproc) < 4 ? $(nproc) : 4))

declare -A maquinas
for arquitetura in arm64 armhf; do
    echo "bench_cruzado: the benchmarks cross-built for $arquitetura"
    abre_cache_de_maquinas
    tarball=$(maquina_de_construcao_cruzada "$arquitetura")
    maquina=""
    diretorio_temporario maquina "$temporario"
    prepara_maquina "$tarball" "$maquina"
    fecha_cache_de_maquinas
    # The sources at the same path as here: the pictures the benchmark reads are then found
    # without qemu's translation of paths into the machine, which not every call of armhf's has.
    git clone --quiet --no-hardlinks "$raiz" "$maquina$raiz"
    a=$arquitetura
    na_maquina "$maquina" sh -c "export DEBIAN_FRONTEND=noninteractive && apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends cmake pkgconf:$a liballegro4-dev:$a \
            libbenchmark-dev:$a libx11-dev:$a libxtst-dev:$a >/dev/null 2>&1 &&
        cmake -S '$raiz' -B /srv/bench $(opcoes_cmake_cruzadas "$a") -DJOGO_BENCH=ON &&
        cmake --build /srv/bench --target jogo jogo_bench inicio_nu primeiro_blit -j $paralelo" \
        >"$maquina/srv/bench.log" 2>&1 ||
        { tail -30 "$maquina/srv/bench.log" >&2; echo "bench_cruzado: $a: build failed" >&2; exit 1; }
    maquinas[$arquitetura]=$maquina
done

# One core of those given, as tools/bench.sh does.
fixa_nucleos 1

# The fastest pass at 32 and at 16 bits, in microseconds, of the frame loop benchmark run by the
# command given.
passagem() {
    local json
    json=$(mktemp)
    "${fixa[@]}" "$@" --benchmark_filter='^Jogo_passagem/' --benchmark_out="$json" \
        --benchmark_out_format=json >/dev/null
    python3 - "$json" <<'PY'
import json, sys
escala = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}
menores = {b["run_name"].split("/")[1]: b["real_time"] * escala[b["time_unit"]] / b["passagens"]
           for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "min"}
print(f"{menores['32']:.0f} µs | {menores['16']:.0f} µs")
PY
    rm -f "$json"
}
# The figure that passagem or inicio gives, or a failure: one that could not be measured is never
# written as a blank.
mede() {
    local figura
    if ! figura=$("$@") || [ -z "$figura" ]; then
        echo "bench_cruzado: FAIL: $*" >&2
        return 1
    fi
    echo "$figura"
}

# The medians of the game's and the bare program's start-up, in milliseconds, from tempo_inicio
# run with the arguments given.
inicio() {
    "${fixa[@]}" build-bench/bench/tempo_inicio "$vezes" "$@" |
        sed -n 's/.*median of [0-9]*: game \([0-9.]*\) ms, bare program \([0-9.]*\) ms/\1 ms | \2 ms/p'
}

echo "bench_cruzado: native"
pass=$(mede passagem build-bench/bench/jogo_bench)
inicio=$(mede inicio)
linhas=("| native (amd64) | $pass | $inicio |")
for arquitetura in arm64 armhf; do
    echo "bench_cruzado: $arquitetura under qemu"
    maquina=${maquinas[$arquitetura]}
    qemu=(/usr/bin/"$(qemu_de "$arquitetura")"-static -L "$maquina")
    programas=("$maquina/srv/bench/jogo" "$maquina/srv/bench/bench/inicio_nu"
        "$maquina/srv/bench/bench/libprimeiro_blit.so")
    pass=$(mede passagem "${qemu[@]}" "$maquina/srv/bench/bench/jogo_bench")
    inicio=$(mede inicio "${programas[@]}" "${qemu[@]}")
    linhas+=("| $arquitetura under qemu | $pass | $inicio |")
done

figuras=$(
    fmt -w 100 <<FIM
Measured by \`tools/bench_cruzado.sh\` on $(date -u +%Y-%m-%d), on one core of an x86-64 machine
($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)). The ARM builds ran under
qemu-user emulation there, not on ARM hardware: their figures say what emulation costs on this
machine, not how fast a Raspberry Pi is. One pass: the fastest of 15 repetitions, the screen a
memory bitmap. Start-up: from starting the program to the return of its first blit to the screen
under Xvfb, the median of $vezes, beside a bare program of the same library start-up calls and
window.
FIM
    echo
    echo "| build | one pass, 32 bits | one pass, 16 bits | start-up, game | start-up, bare program |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${linhas[@]}"
)
printf '%s\n' "$figuras"
[ -f bench/README.md ] || printf '# Benchmarks\n' >bench/README.md
printf '%s\n' "$figuras" | escreve_figuras bench/README.md arm
echo "bench_cruzado: written into bench/README.md"
