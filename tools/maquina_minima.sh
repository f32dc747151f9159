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
# The machine is cached and checked, and everything mounted into a copy is mounted in private
# namespaces, by tools/maquinas.sh.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
temporario=${TMPDIR:-/tmp}
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

[ "$(id -u)" -eq 0 ] || { echo "maquina_minima: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
so_pacote=false
[ "${1:-}" = --pacote ] && so_pacote=true
cd "$raiz"
. tools/dependencias.sh
. tools/maquinas.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" debootstrap git
configura_build_de_testes
cmake --build build --target testes_maquina -j "$(nproc)"
[ -n "$(fontes_de_debian12)" ] ||
    { echo "maquina_minima: apt names no archive for Debian 12" >&2; exit 1; }
trap apaga_maquinas EXIT

# Two fresh copies of the machine: one for the README's commands, one for the package.
abre_cache_de_maquinas
tarball=$(maquina_debian12)
maquina="" maquina_do_pacote=""
diretorio_temporario maquina "$temporario"
$so_pacote || prepara_maquina "$tarball" "$maquina"
diretorio_temporario maquina_do_pacote "$temporario"
prepara_maquina "$tarball" "$maquina_do_pacote"
fecha_cache_de_maquinas

if ! $so_pacote; then
    git clone --quiet --no-hardlinks "$raiz" "$maquina/root/jogo"

    echo "maquina_minima: ./play.sh on the minimal machine"
    lancador="$maquina.play"
    cat >"$lancador" <<FIM
#!/bin/sh
PATH=/usr/sbin:/usr/bin:/sbin:/bin exec /bin/bash -c '. "\$0" && na_maquina --x11 --dir /root/jogo "\$1" ./play.sh' \\
    "$raiz/tools/maquinas.sh" "$maquina"
FIM
    chmod +x "$lancador"
    MAQUINAS_APAGAR+=("$lancador")
    status=0
    JOGO_PLAY=$lancador build/tests/testes_maquina || status=$?
    [ "$status" -eq 0 ] || { echo "maquina_minima: FAIL: ./play.sh" >&2; exit 1; }
    # Without the library's dialog, a picture refused at the first match would go unseen.
    # shellcheck disable=SC2016 # dpkg-query's own placeholder
    [ "$(na_maquina "$maquina" dpkg-query -W -f='${db:Status-Status}' x11-utils 2>/dev/null)" = \
        installed ] || { echo "maquina_minima: FAIL: ./play.sh left out x11-utils" >&2; exit 1; }

    echo "maquina_minima: ./test.sh on the same machine"
    na_maquina --dir /root/jogo "$maquina" ./test.sh ||
        { echo "maquina_minima: FAIL: ./test.sh" >&2; exit 1; }
fi

echo "maquina_minima: the Debian package on another fresh machine"
maquina=$maquina_do_pacote
git clone --quiet --no-hardlinks "$raiz" "$maquina/srv/jogo"
fonte=$("$maquina/srv/jogo/tools/pacote.sh" --fonte "$maquina/srv/pacote")
rm -rf "$maquina/srv/jogo"
arvore=/srv/pacote/${fonte##*/}
cat >"$maquina/srv/constroi.sh" <<FIM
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
FIM
na_maquina "$maquina" /bin/bash /srv/constroi.sh ||
    { echo "maquina_minima: FAIL: the Debian package" >&2; exit 1; }
echo "maquina_minima: PASS"
