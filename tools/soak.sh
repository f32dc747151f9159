#!/usr/bin/env bash
# Soak run: the real game in a private Xvfb for MINUTES (default 3), both players driven by random
# key holds, its resident memory sampled every second. Fails if memory grows by more than
# 256 KiB after the first ten seconds, if the game dies, or if Escape does not end it with 0.
# Needs Xvfb and xdotool; JOGO names the executable (default build/jogo).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
minutos=${1:-3}
jogo=$(realpath "${JOGO:-$raiz/build/jogo}")
segundos=$(awk -v m="$minutos" 'BEGIN { s = int(m * 60); if (s < 15) s = 15; print s }')
limite_kib=256

pasta=$(mktemp -d)
xvfb_pid='' jogo_pid=''
termina() {
    set +e # a process that is already gone must not stop the clean-up
    [ -n "$jogo_pid" ] && kill -9 "$jogo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$pasta"
}
trap termina EXIT
falha() { echo "soak: FAIL: $*" >&2; exit 1; }

cp -r "$raiz/Arquivos" "$pasta/"
mkdir "$pasta/bin"
exec 3> "$pasta/display"
# A huge auto-repeat delay: held XTEST keys would otherwise repeat, letting go for a moment.
Xvfb -displayfd 3 -screen 0 1024x768x24 -ardelay 3600000 -nolisten tcp -noreset \
    >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$pasta/display" ] && break; sleep 0.1; done
[ -s "$pasta/display" ] || falha "Xvfb did not start"
export DISPLAY=":$(head -n1 "$pasta/display")"

# An empty PATH: a message would come to standard output, not as a dialog nobody closes.
(cd "$pasta" && exec env -i DISPLAY="$DISPLAY" HOME="$pasta" PATH="$pasta/bin" "$jogo") \
    > "$pasta/saida.txt" 2>&1 &
jogo_pid=$!
timeout 30 xdotool search --sync --class allegro >/dev/null || falha "no window: $(cat "$pasta/saida.txt")"
# No window manager: the focus follows the pointer, which must move into the window.
xdotool mousemove 1020 765 mousemove 400 300

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$jogo_pid/status" 2>/dev/null; }
teclas=(Up Down Left Right w a s d)
base='' maximo=0 amostras=0 inicio=$SECONDS
while [ $((SECONDS - inicio)) -lt "$segundos" ]; do
    kill -0 "$jogo_pid" 2>/dev/null || falha "the game died: $(cat "$pasta/saida.txt")"
    escolhidas=()
    for t in "${teclas[@]}"; do [ $((RANDOM % 3)) -eq 0 ] && escolhidas+=("$t"); done
    xdotool keyup "${teclas[@]}"
    [ ${#escolhidas[@]} -gt 0 ] && xdotool keydown "${escolhidas[@]}"
    sleep 1
    atual=$(rss) || true
    [ -n "$atual" ] || falha "the game died: $(cat "$pasta/saida.txt")"
    amostras=$((amostras + 1))
    if [ $((SECONDS - inicio)) -ge 10 ]; then
        [ -z "$base" ] && base=$atual
        [ "$atual" -gt "$maximo" ] && maximo=$atual
    fi
done
xdotool keyup "${teclas[@]}"
xdotool keydown Escape
status=''
for _ in $(seq 300); do
    if ! kill -0 "$jogo_pid" 2>/dev/null; then
        wait "$jogo_pid" && status=0 || status=$?
        break
    fi
    sleep 0.1
done
xdotool keyup Escape
jogo_pid_final=$jogo_pid
jogo_pid=''
[ -n "$status" ] || { kill -9 "$jogo_pid_final"; falha "Escape did not end the game"; }

crescimento=$((maximo - base))
echo "soak: ${segundos} s, $amostras samples; resident memory at 10 s: $base KiB;" \
    "highest after: $maximo KiB; growth: $crescimento KiB (limit $limite_kib); exit status $status"
[ "$status" -eq 0 ] || falha "exit status $status"
[ "$crescimento" -le "$limite_kib" ] || falha "memory grew by $crescimento KiB"
echo "soak: PASS"
