#!/usr/bin/env bash
# tools/cruzado.sh ARCH (arm64 or armhf: a Raspberry Pi's Debian): the Debian package cross-built
# for ARCH on a fresh minimal Debian 12, and proved on an emulated Debian 12 of that architecture.
#
# In the build machine (amd64, with ARCH added, the cross toolchain and the target's libc6-dev
# and libstdc++-12-dev, as sbuild adds them, then what `apt-get build-dep -a ARCH` brings):
# dpkg-buildpackage -a ARCH -Pcross,nocheck as an ordinary user, lintian --pedantic on the result;
# then with the tests on and no emulator, which must get through the build and stop only where the
# tests have to run; then that build carried on with the tests run under qemu-user, which must
# pass and give the same packages byte for byte. The window tests are cross-built there too.
#
# In the target machine (ARCH, its programs run under qemu-user): the package installed with apt;
# the game started as its menu entry starts it, as an ordinary user, in an X server of this
# machine's, through the install tests (both characters at their places, the same first frame as
# the native build's, Escape held ends it with 0, a player's own picture, a broken one refused
# with its message and 255); the window tests; autopkgtest.
#
# The packages land in build-cruzado/ARCH/, with the logs of their builds and tests. Needs root. The machines are cached and checked, and
# qemu registered, by tools/maquinas.sh.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
temporario=${TMPDIR:-/tmp}
caminho_de_quem_chamou=$PATH
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
. "$raiz/tools/dependencias.sh"
. "$raiz/tools/maquinas.sh"

# The launcher of the target machine MACHINE, started as its menu entry starts it, as its player,
# from the install tests' scratch directory and with their environment: the command those tests
# run in place of the launcher.
if [ "${1:-}" = --menu ]; then
    ambiente=(--env "PATH=$caminho_de_quem_chamou")
    for nome in HOME JOGO_TESTE XDG_DATA_HOME TMPDIR; do
        [ -z "${!nome+x}" ] || ambiente+=(--env "$nome=${!nome}")
    done
    status=0
    na_maquina --emula "$3" --x11 --monta "$PWD" --dir "$PWD" "${ambiente[@]}" "$2" \
        /usr/local/bin/como-o-menu || status=$?
    exit "$status"
fi

arquitetura=${1:-}
case $arquitetura in
arm64 | armhf) ;;
*) echo "usage: tools/cruzado.sh arm64|armhf" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "cruzado: needs root (mmdebstrap, debootstrap, chroot, mount)" >&2; exit 1; }
cd "$raiz"
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" mmdebstrap debootstrap \
    qemu-user-static git autopkgtest
configura_build_de_testes
cmake --build build --target jogo testes_instalacao -j "$(nproc)"
[ -n "$(fontes_de_debian12)" ] ||
    { echo "cruzado: apt names no archive for Debian 12" >&2; exit 1; }
destino=$raiz/build-cruzado/$arquitetura
paralelo=$(($(nproc) < 4 ? $(nproc) : 4))
trap apaga_maquinas EXIT

prepara_emulador "$arquitetura"
echo "cruzado: the machines (cached)"
abre_cache_de_maquinas
tarball=$(maquina_de_construcao_cruzada "$arquitetura")
construcao="" alvo=""
diretorio_temporario construcao "$temporario"
prepara_maquina "$tarball" "$construcao"
tarball=$(maquina_debian12_de "$arquitetura")
diretorio_temporario alvo "$temporario"
prepara_maquina "$tarball" "$alvo"
fecha_cache_de_maquinas

git clone --quiet --no-hardlinks "$raiz" "$construcao/srv/jogo"
fonte=$("$construcao/srv/jogo/tools/pacote.sh" --fonte "$construcao/srv/pacote")
arvore=/srv/pacote/${fonte##*/}
cat >"$construcao/srv/constroi.sh" <<FIM
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
# dpkg-buildpackage for $arquitetura as an ordinary user: build profiles, then build options,
# then its own arguments; the log in /srv/LOG.log.
constroi() {
    local registro=/srv/\$1.log perfis=\$2 opcoes=\$3
    shift 3
    runuser -u construtor -- env DEB_BUILD_OPTIONS="\$opcoes parallel=$paralelo" sh -c \\
        'cd $arvore && exec dpkg-buildpackage -a $arquitetura -P"\$0" "\$@"' "\$perfis" "\$@" \\
        >"\$registro" 2>&1
}
falha() { tail -40 "\$1" >&2; echo "cruzado: FAIL: \$2" >&2; exit 1; }
case \$1 in
sem-testes)
    apt-get update -qq
    echo "cruzado: the build dependencies for $arquitetura, as apt-get build-dep -a gives them"
    apt-get build-dep -y -qq --no-install-recommends -a $arquitetura -Pcross,nocheck $arvore \\
        >/dev/null
    useradd --create-home construtor
    chown -R construtor: /srv/pacote
    echo "cruzado: dpkg-buildpackage -a $arquitetura -Pcross,nocheck"
    constroi sem-testes cross,nocheck nocheck --unsigned-source --unsigned-changes ||
        falha /srv/sem-testes.log "the nocheck build"
    echo "cruzado: lintian --pedantic"
    runuser -u construtor -- lintian --pedantic --display-info \\
        --fail-on error,warning,info,pedantic /srv/pacote/*.changes
    mkdir /srv/sem-testes
    find /srv/pacote -maxdepth 1 -type f -exec mv {} /srv/sem-testes/ \\;
    mv /srv/sem-testes/*.orig.tar.gz /srv/pacote/
    ;;
sem-emulador)
    apt-get build-dep -y -qq --no-install-recommends -a $arquitetura -Pcross $arvore >/dev/null
    echo "cruzado: the tests on, with no emulator: built, stopped where they must run"
    ! constroi sem-emulador cross "" --build=binary ||
        falha /srv/sem-emulador.log "the tests ran with no emulator"
    grep -q "dh_auto_build" /srv/sem-emulador.log &&
        grep -q "^dh_auto_test: error: " /srv/sem-emulador.log ||
        falha /srv/sem-emulador.log "the build did not stop at dh_auto_test"
    ;;
com-emulador)
    echo "cruzado: the same build carried on, the tests run under qemu"
    constroi com-emulador cross crossbuildcanrunhostbinaries --build=binary --no-pre-clean ||
        falha /srv/com-emulador.log "the tests under qemu"
    grep -E "tests passed, 0 tests failed" /srv/com-emulador.log ||
        falha /srv/com-emulador.log "no test ran"
    for deb in /srv/pacote/*.deb; do
        cmp "\$deb" "/srv/sem-testes/\${deb##*/}" ||
            { echo "cruzado: FAIL: \${deb##*/} differs from the nocheck build's" >&2; exit 1; }
    done
    ;;
janela)
    echo "cruzado: the window tests, cross-built"
    apt-get install -y -qq --no-install-recommends libx11-dev:$arquitetura \\
        libxtst-dev:$arquitetura libgtest-dev:$arquitetura >/dev/null
    chown -R construtor: /srv/jogo
    install -d -o construtor /srv/janela
    runuser -u construtor -- sh -c 'cmake -S /srv/jogo -B /srv/janela \\
        $(opcoes_cmake_cruzadas "$arquitetura") -DBUILD_TESTING=ON -DJOGO_TESTES_JANELA=ON \\
        --log-level=WARNING &&
        cmake --build /srv/janela --target jogo jogo_sem_teclado testes_janela -j $paralelo' \\
        >/srv/janela.log 2>&1 || falha /srv/janela.log "the window tests' build"
    ;;
esac
FIM
# The build logs stay beside the packages, a failed build's too (for blhc, say).
rm -rf "$destino"
mkdir -p "$destino"
status=0
na_maquina "$construcao" /bin/bash /srv/constroi.sh sem-testes &&
    na_maquina "$construcao" /bin/bash /srv/constroi.sh sem-emulador &&
    na_maquina --emula "$arquitetura" "$construcao" /bin/bash /srv/constroi.sh com-emulador &&
    na_maquina "$construcao" /bin/bash /srv/constroi.sh janela || status=$?
cp "$construcao"/srv/*.log "$destino/" 2>/dev/null || true
[ "$status" -eq 0 ] || { echo "cruzado: the build logs are in ${destino#"$PWD"/}" >&2; exit 1; }
cp "$construcao"/srv/sem-testes/* "$construcao"/srv/pacote/*.orig.tar.gz "$destino/"
echo "cruzado: the packages and their build logs are in ${destino#"$PWD"/}"

echo "cruzado: the package installed with apt on an emulated Debian 12 for $arquitetura"
mkdir -p "$alvo/srv/pacote"
cp "$destino"/*.deb "$alvo/srv/pacote/"
cat >"$alvo/usr/local/bin/como-o-menu" <<'FIM'
#!/bin/sh
# What the game's menu entry starts, started as the player, from the directory it is given.
set -eu
chown -R jogador: "$PWD"
entrada=$(dpkg -L jogo | grep '/applications/.*\.desktop$')
eval "set -- $(sed -n 's/^Exec=//p' "$entrada")"
exec setpriv --reuid=jogador --regid=jogador --init-groups "$@"
FIM
chmod +x "$alvo/usr/local/bin/como-o-menu"
cat >"$alvo/srv/instala.sh" <<FIM
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends /srv/pacote/jogo_*_$arquitetura.deb >/dev/null
# What the window tests need beside the game: their own X server and the XTEST library.
apt-get install -y -qq --no-install-recommends xvfb xauth libxtst6 >/dev/null
useradd --create-home jogador
FIM
na_maquina --emula "$arquitetura" "$alvo" /bin/bash /srv/instala.sh

echo "cruzado: the installed game, started as its menu entry starts it, in an X server here"
lancador="$alvo.menu"
cat >"$lancador" <<FIM
#!/bin/sh
exec /bin/bash "$raiz/tools/cruzado.sh" --menu "$alvo" "$arquitetura"
FIM
chmod +x "$lancador"
MAQUINAS_APAGAR+=("$lancador" "$alvo.arvore")
printf '%s\n' "raiz=$alvo" lancador=/usr/games/jogo dados=/usr/share/games/jogo \
    datadir=/usr/share manual=/usr/share/man/man6 "comando=$lancador" >"$alvo.arvore"
JOGO_ARVORE=$alvo.arvore build/tests/testes_instalacao \
    --gtest_filter='Instalado.*:ComoONativo.*' ||
    { echo "cruzado: FAIL: the installed game on $arquitetura" >&2; exit 1; }

echo "cruzado: the window tests on $arquitetura"
(cd "$construcao" && cp -a --parents srv/jogo srv/janela/jogo srv/janela/jogo_sem_teclado \
    srv/janela/tests/testes_janela "$alvo/")
registro=$destino/janela.log
na_maquina --emula "$arquitetura" "$alvo" /srv/janela/tests/testes_janela >"$registro" 2>&1 ||
    { tail -40 "$registro" >&2; echo "cruzado: FAIL: the window tests, $arquitetura" >&2; exit 1; }
tail -1 "$registro"

echo "cruzado: autopkgtest on $arquitetura"
registro=$destino/autopkgtest.log
na_maquina --emula "$arquitetura" --fora "$alvo" autopkgtest --user jogador \
    "$destino"/*.changes -- chroot "$alvo" >"$registro" 2>&1 ||
    { tail -40 "$registro" >&2; echo "cruzado: FAIL: autopkgtest on $arquitetura" >&2; exit 1; }
sed -n '/@@@ summary/,$p' "$registro" | grep -E '^[^ ]+ +(PASS|FAIL|SKIP)'

echo "cruzado: PASS: $arquitetura"
