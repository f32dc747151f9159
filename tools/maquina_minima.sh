#!/usr/bin/env bash
# Proves the README's two commands on a minimal Debian 12 with nothing installed: makes one with
# debootstrap (minbase, from the archive this machine's apt uses; cached in the temporary
# directory), puts a fresh clone of this repository's last commit in it, runs ./play.sh there
# first, before any test package exists, with the window in an Xvfb outside (both characters must
# show, and Escape must end it with 0), then ./test.sh there as CI runs it. Needs root.
#
# Everything mounted into the machine is mounted in a private mount namespace, so it is gone when
# the command that needed it ends.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
eu="$raiz/tools/maquina_minima.sh"
temporario=${TMPDIR:-/tmp}
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# Inside the private namespace: mounts what the machine needs and runs one of the two scripts in
# it, with a clean environment and no standard input.
if [ "${1:-}" = --dentro ]; then
    maquina=$2 script=$3
    mount --make-rprivate /
    mount -t proc proc "$maquina/proc"
    mount --rbind /sys "$maquina/sys"
    mount --rbind /dev "$maquina/dev"
    ambiente=(HOME=/root PATH="$PATH" CI=true LANG=C.UTF-8)
    if [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$maquina/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$maquina/tmp/.X11-unix"
        ambiente+=(DISPLAY="$DISPLAY")
    fi
    exec chroot "$maquina" /usr/bin/env -i "${ambiente[@]}" /bin/bash -c \
        'cd /root/jogo && exec "./$0"' "$script" </dev/null
fi

[ "$(id -u)" -eq 0 ] || { echo "maquina_minima: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
cd "$raiz"
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" debootstrap git
configura_build_de_testes
cmake --build build --target testes_maquina -j "$(nproc)"

# The archive this machine's apt is configured with, for the release and each of its suites.
versao=bookworm
mapfile -t fontes < <(arquivos_do_apt |
    awk -v v="$versao" '$3 == "main" && $2 ~ "^" v "(-|$)" { print $1 " " $2 }')
[ ${#fontes[@]} -gt 0 ] || { echo "maquina_minima: apt names no archive for $versao" >&2; exit 1; }
arquivo=$(printf '%s\n' "${fontes[@]}" | awk -v v="$versao" '$2 == v { print $1; exit }')

cache="$temporario/jogo-debian12-minbase.tar"
if [ ! -s "$cache" ]; then
    echo "maquina_minima: debootstrap $versao from $arquivo"
    novo=$(mktemp -d "$temporario/jogo-debootstrap.XXXXXX")
    # debootstrap mounts inside the tree; in a namespace of its own those mounts cannot outlive it.
    unshare -m sh -c 'mount --make-rprivate / && exec debootstrap --variant=minbase "$@"' sh \
        "$versao" "$novo" "$arquivo" >"$novo.log" 2>&1 ||
        { tail -20 "$novo.log" >&2; exit 1; }
    tar -C "$novo" -cf "$cache.parcial" . && mv "$cache.parcial" "$cache"
    rm -rf "$novo" "$novo.log"
fi

maquina=$(mktemp -d "$temporario/jogo-maquina.XXXXXX")
apaga_maquina() {
    if grep -qF " $maquina/" /proc/self/mounts; then
        echo "maquina_minima: $maquina still has mounts; left in place" >&2
    else
        rm -rf "$maquina"
    fi
}
trap apaga_maquina EXIT
tar -C "$maquina" -xf "$cache"
for fonte in "${fontes[@]}"; do echo "deb ${fonte% *} ${fonte#* } main"; done \
    >"$maquina/etc/apt/sources.list"
# What this machine's apt needs to reach its archive: proxies and date checks, not hosts.
apt-config dump | grep -E '^Acquire::(https?|ftp)::Proxy |^Acquire::Check-(Valid-Until|Date) ' \
    >"$maquina/etc/apt/apt.conf.d/90maquina-minima" || true
cp -L /etc/resolv.conf "$maquina/etc/resolv.conf"
git clone --quiet --no-hardlinks "$raiz" "$maquina/root/jogo"

echo "maquina_minima: ./play.sh on the minimal machine"
lancador="$maquina.play"
printf '#!/bin/sh\nexec /usr/bin/unshare -m /bin/bash "%s" --dentro "%s" play.sh\n' "$eu" \
    "$maquina" >"$lancador"
chmod +x "$lancador"
status=0
JOGO_PLAY=$lancador build/tests/testes_maquina || status=$?
rm -f "$lancador"
[ "$status" -eq 0 ] || { echo "maquina_minima: FAIL: ./play.sh" >&2; exit 1; }

echo "maquina_minima: ./test.sh on the same machine"
env -u DISPLAY unshare -m /bin/bash "$eu" --dentro "$maquina" test.sh ||
    { echo "maquina_minima: FAIL: ./test.sh" >&2; exit 1; }
echo "maquina_minima: PASS"
