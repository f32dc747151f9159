#!/usr/bin/env bash
# Proves the README's commands and the Debian package on a minimal Debian 12 with nothing
# installed, made with debootstrap (minbase, from the archive this machine's apt uses). On one
# fresh copy, a clone of this repository's last commit runs ./play.sh first, before any test
# package exists, with the window in an Xvfb outside (both characters must show, and Escape must
# end it with 0), then ./test.sh as CI runs it. On another, with only what debian/control
# declares installed, dpkg-buildpackage builds the source and binary packages as an ordinary
# user; lintian --pedantic must find nothing in them, and autopkgtest must pass on the installed
# package. Needs root. With --pacote, only the package's machine.
#
# The machine is cached as a tarball in a directory of root's own, and used only when the
# tarball is root's and matches the checksum recorded beside it; otherwise it is made again.
# Everything mounted into a machine is mounted in a private mount namespace, so it is gone when
# the command that needed it ends.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
eu="$raiz/tools/maquina_minima.sh"
temporario=${TMPDIR:-/tmp}
cache=/var/cache/jogo-maquina-minima
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# Inside the private namespace: mounts what the machine needs and runs, with a clean environment
# and no standard input, one of the clone's scripts (play.sh, test.sh) or the package build.
if [ "${1:-}" = --dentro ]; then
    maquina=$2 o_que=$3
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
    if [ "$o_que" = pacote ]; then
        exec chroot "$maquina" /usr/bin/env -i "${ambiente[@]}" /bin/bash /srv/constroi.sh </dev/null
    fi
    # shellcheck disable=SC2016 # $0 is the inner shell's: the script to run
    exec chroot "$maquina" /usr/bin/env -i "${ambiente[@]}" /bin/bash -c \
        'cd /root/jogo && exec "./$0"' "$o_que" </dev/null
fi

[ "$(id -u)" -eq 0 ] || { echo "maquina_minima: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
so_pacote=false
[ "${1:-}" = --pacote ] && so_pacote=true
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

# What is left to remove when the script ends, however it ends. A machine that still has mounts
# is left in place rather than removed through them.
apagar=()
apaga() {
    local caminho
    for caminho in "${apagar[@]}"; do
        if grep -qF " $caminho/" /proc/self/mounts; then
            echo "maquina_minima: $caminho still has mounts; left in place" >&2
        else
            rm -rf "$caminho"
        fi
    done
}
trap apaga EXIT

# The cache: a directory only root may write, holding the tarball and its SHA-256. One run at a
# time makes or reads it.
[ ! -L "$cache" ] || rm -f "$cache"
install -d -m 0700 -o root -g root "$cache"
[ "$(stat -c '%u %a' "$cache")" = "0 700" ] ||
    { echo "maquina_minima: $cache is not root's alone" >&2; exit 1; }
tarball="$cache/debian12-minbase.tar"
exec 9>"$cache/trava"
flock 9
cache_valido() {
    [ -f "$tarball" ] && [ ! -L "$tarball" ] && [ -f "$tarball.sha256" ] &&
        [ ! -L "$tarball.sha256" ] &&
        [ "$(stat -c '%u' "$tarball" "$tarball.sha256" | sort -u)" = 0 ] &&
        [ "$(sha256sum <"$tarball" | cut -d' ' -f1)" = "$(cat "$tarball.sha256")" ]
}
if ! cache_valido; then
    rm -rf "$tarball" "$tarball.sha256" "$cache"/debootstrap.*
    echo "maquina_minima: debootstrap $versao from $arquivo"
    novo=$(mktemp -d "$cache/debootstrap.XXXXXX")
    apagar+=("$novo")
    # debootstrap mounts inside the tree; in a namespace of its own those mounts cannot outlive it.
    unshare -m sh -c 'mount --make-rprivate / && exec debootstrap --variant=minbase "$@"' sh \
        "$versao" "$novo/raiz" "$arquivo" >"$novo/debootstrap.log" 2>&1 ||
        { tail -20 "$novo/debootstrap.log" >&2; exit 1; }
    tar -C "$novo/raiz" -cf "$novo/maquina.tar" .
    sha256sum <"$novo/maquina.tar" | cut -d' ' -f1 >"$tarball.sha256"
    mv "$novo/maquina.tar" "$tarball"
    rm -rf "$novo"
fi

# Two fresh copies of the machine, each able to reach this machine's archive: one for the
# README's commands, one for the package.
prepara_maquina() {
    local maquina=$1 fonte
    tar -C "$maquina" -xf "$tarball"
    for fonte in "${fontes[@]}"; do echo "deb ${fonte% *} ${fonte#* } main"; done \
        >"$maquina/etc/apt/sources.list"
    # What this machine's apt needs to reach its archive: proxies and date checks, not hosts.
    apt-config dump | grep -E '^Acquire::(https?|ftp)::Proxy |^Acquire::Check-(Valid-Until|Date) ' \
        >"$maquina/etc/apt/apt.conf.d/90maquina-minima" || true
    cp -L /etc/resolv.conf "$maquina/etc/resolv.conf"
}
maquina=$(mktemp -d "$temporario/jogo-maquina.XXXXXX")
apagar+=("$maquina")
$so_pacote || prepara_maquina "$maquina"
maquina_do_pacote=$(mktemp -d "$temporario/jogo-maquina.XXXXXX")
apagar+=("$maquina_do_pacote")
prepara_maquina "$maquina_do_pacote"
flock -u 9

if ! $so_pacote; then
    git clone --quiet --no-hardlinks "$raiz" "$maquina/root/jogo"

    echo "maquina_minima: ./play.sh on the minimal machine"
    lancador="$maquina.play"
    printf '#!/bin/sh\nexec /usr/bin/unshare -m /bin/bash "%s" --dentro "%s" play.sh\n' "$eu" \
        "$maquina" >"$lancador"
    chmod +x "$lancador"
    apagar+=("$lancador")
    status=0
    JOGO_PLAY=$lancador build/tests/testes_maquina || status=$?
    [ "$status" -eq 0 ] || { echo "maquina_minima: FAIL: ./play.sh" >&2; exit 1; }

    echo "maquina_minima: ./test.sh on the same machine"
    env -u DISPLAY unshare -m /bin/bash "$eu" --dentro "$maquina" test.sh ||
        { echo "maquina_minima: FAIL: ./test.sh" >&2; exit 1; }
fi

echo "maquina_minima: the Debian package on another fresh machine"
maquina=$maquina_do_pacote
git clone --quiet --no-hardlinks "$raiz" "$maquina/srv/jogo"
fonte=$("$maquina/srv/jogo/tools/pacote.sh" --fonte "$maquina/srv/pacote")
rm -rf "$maquina/srv/jogo"
arvore=/srv/pacote/${fonte##*/}
cat >"$maquina/srv/constroi.sh" <<EOF
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
echo "maquina_minima: the build dependencies debian/control declares, and nothing else"
apt-get build-dep -y -qq --no-install-recommends $arvore >/dev/null
useradd --create-home construtor
chown -R construtor: /srv/pacote
echo "maquina_minima: dpkg-buildpackage as an ordinary user"
runuser -u construtor -- sh -c 'cd $arvore && dpkg-buildpackage --unsigned-source --unsigned-changes' \\
    >/srv/pacote/construcao.log 2>&1 || { tail -40 /srv/pacote/construcao.log; exit 1; }
echo "maquina_minima: lintian --pedantic"
apt-get install -y -qq --no-install-recommends lintian >/dev/null
runuser -u construtor -- lintian --pedantic --display-info \\
    --fail-on error,warning,info,pedantic /srv/pacote/*.changes
echo "maquina_minima: autopkgtest on the installed package"
apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null
# The tests see the game's messages in xmessage's window: only the package may bring x11-utils,
# or they would prove nothing about what a player of the package gets.
proprias=\$(awk '/^Depends:/ { f = 1; sub(/^Depends:/, "") } f && /^[^ ]/ { f = 0 } f' \
    $arvore/debian/tests/control | tr -d ' ' | tr ',' '\n' | grep -vxE '@|@builddeps@|' || true)
simulado=\$(apt-get install -s --no-install-recommends \$proprias)
estado=\$(dpkg-query -W -f='\${db:Status-Status}' x11-utils 2>/dev/null || true)
if [ "\$estado" = installed ] || grep -q '^Inst x11-utils ' <<<"\$simulado"; then
    echo "maquina_minima: x11-utils comes without the package; the tests would prove nothing" >&2
    exit 1
fi
autopkgtest --user construtor /srv/pacote/*.changes -- null
EOF
env -u DISPLAY unshare -m /bin/bash "$eu" --dentro "$maquina" pacote ||
    { echo "maquina_minima: FAIL: the Debian package" >&2; exit 1; }
echo "maquina_minima: PASS"
