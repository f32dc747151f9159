#!/usr/bin/env bash
# tools/cruzado.sh ARCH (arm64 or armhf: a Raspberry Pi's Debian): the Debian package cross-built
# for ARCH by sbuild, and proved on an emulated Debian 12 of that architecture.
#
# sbuild --host=ARCH --profiles=cross builds the source and binary packages as an ordinary user,
# from its unshare chroot (Debian 12, mmdebstrap's buildd variant), with what debian/control
# declares and what sbuild adds to every cross-build; the unit tests run under qemu-user
# (crossbuildcanrunhostbinaries), which must pass. A second build, nocheck, must give the same
# packages byte for byte; blhc must find every compiler and linker call of the first with Debian's
# build flags, and lintian --pedantic nothing in the packages. The window tests are
# cross-built in a machine of the cross toolchain's.
#
# In the target machine (ARCH, made by mmdebstrap, its programs run under qemu-user): the package
# installed with apt; the game started as its menu entry starts it, as an ordinary user, in an X
# server of this machine's, through the install tests (both characters at their places, the same
# first frame as the native build's, Escape held ends it with 0, a player's own picture, a broken
# one refused with its message and 255); the window tests; autopkgtest.
#
# The packages land in build-cruzado/ARCH/, with the logs of their builds and tests. Needs root.
# The machines are cached and checked, and qemu registered, by tools/maquinas.sh.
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
[ "$(id -u)" -eq 0 ] || { echo "cruzado: needs root (mmdebstrap, chroot, mount)" >&2; exit 1; }
cd "$raiz"
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" mmdebstrap arch-test sbuild uidmap \
    qemu-user-static git autopkgtest blhc
configura_build_de_testes
cmake --build build --target jogo testes_instalacao -j "$(nproc)"
[ -n "$(fontes_de_debian12)" ] ||
    { echo "cruzado: apt names no archive for Debian 12" >&2; exit 1; }
destino=$raiz/build-cruzado/$arquitetura
paralelo=$(($(nproc) < 4 ? $(nproc) : 4))
trap apaga_maquinas EXIT
garante_construtor

prepara_emulador "$arquitetura"
echo "cruzado: the machines (cached)"
abre_cache_de_maquinas
trabalho="" construcao="" alvo=""
diretorio_temporario trabalho "$temporario"
cp "$(maquina_debian12_buildd)" "$trabalho/debian12-buildd.tar"
tarball=$(maquina_de_construcao_cruzada "$arquitetura")
diretorio_temporario construcao "$temporario"
prepara_maquina "$tarball" "$construcao"
tarball=$(maquina_debian12_de "$arquitetura")
diretorio_temporario alvo "$temporario"
prepara_maquina "$tarball" "$alvo"
fecha_cache_de_maquinas

git clone --quiet --no-hardlinks "$raiz" "$trabalho/jogo"
fonte=$("$trabalho/jogo/tools/pacote.sh" --fonte "$trabalho/fonte")
mkdir "$trabalho/com-testes" "$trabalho/nocheck"
chown -R "$CONSTRUTOR:" "$trabalho"
rm -rf "$destino"
mkdir -p "$destino"
# sbuild_cruzado DIRECTORY PROFILES OPTIONS [WRAPPER...]: sbuild for ARCH, as the builder, with
# those build profiles and DEB_BUILD_OPTIONS, into DIRECTORY, under WRAPPER; its log kept in
# build-cruzado/ARCH/ under DIRECTORY's name, a failed build's too (for blhc, say).
sbuild_cruzado() {
    local nome=$1 saida=$trabalho/$1 perfis=$2 opcoes_deb=$3 status=0 registro
    shift 3
    (cd "$fonte" && "$@" runuser -u "$CONSTRUTOR" -- env -i HOME="/var/lib/$CONSTRUTOR" \
        PATH="$PATH" LANG=C.UTF-8 DEB_BUILD_OPTIONS="$opcoes_deb parallel=$paralelo" \
        sbuild --chroot-mode=unshare --chroot="$trabalho/debian12-buildd.tar" \
        --dist="$(dpkg-parsechangelog -SDistribution)" --host="$arquitetura" \
        --profiles="$perfis" --source --no-clean-source --no-run-lintian --no-run-autopkgtest \
        --no-run-piuparts --build-dir="$saida") >"$saida.log" 2>&1 || status=$?
    for registro in "$saida"/*.build; do
        [ -L "$registro" ] || cp "$registro" "$destino/$nome.build"
    done
    [ "$status" -eq 0 ] || {
        tail -40 "$saida.log" >&2
        echo "cruzado: FAIL: sbuild ($perfis); its log is in ${destino#"$PWD"/}/$nome.build" >&2
        exit 1
    }
}
echo "cruzado: sbuild --host=$arquitetura --profiles=cross, the tests run under qemu"
sbuild_cruzado com-testes cross crossbuildcanrunhostbinaries com_emulador "$arquitetura"
grep -E "tests passed, 0 tests failed out of [1-9]" "$destino/com-testes.build" ||
    { echo "cruzado: FAIL: no test ran in the build" >&2; exit 1; }
echo "cruzado: sbuild --host=$arquitetura --profiles=cross,nocheck: the same packages"
sbuild_cruzado nocheck cross,nocheck nocheck
for deb in "$trabalho"/com-testes/*.deb; do
    cmp "$deb" "$trabalho/nocheck/${deb##*/}" ||
        { echo "cruzado: FAIL: ${deb##*/} differs from the nocheck build's" >&2; exit 1; }
done
echo "cruzado: blhc on the build's log: every compiler and linker call with Debian's flags"
blhc "$destino/com-testes.build" || { echo "cruzado: FAIL: blhc" >&2; exit 1; }
mudancas=$(ls "$trabalho"/com-testes/jogo_*.changes)
echo "cruzado: lintian --pedantic"
como_construtor lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
    "$mudancas" || { echo "cruzado: FAIL: lintian" >&2; exit 1; }
find "$trabalho/com-testes" -maxdepth 1 -type f ! -name '*.build' -exec cp {} "$destino/" \;
cp "$trabalho"/fonte/*.orig.tar.gz "$destino/"

echo "cruzado: the window tests, cross-built"
git clone --quiet --no-hardlinks "$raiz" "$construcao/srv/jogo"
cat >"$construcao/srv/janela.sh" <<FIM
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends liballegro4-dev:$arquitetura pkgconf:$arquitetura \
    libx11-dev:$arquitetura libxtst-dev:$arquitetura libgtest-dev:$arquitetura cmake >/dev/null
useradd --create-home construtor
chown -R construtor: /srv/jogo
install -d -o construtor /srv/janela
runuser -u construtor -- sh -c 'cmake -S /srv/jogo -B /srv/janela \
    $(opcoes_cmake_cruzadas "$arquitetura") -DBUILD_TESTING=ON -DJOGO_TESTES_JANELA=ON \
    --log-level=WARNING && cmake --build /srv/janela --target jogo jogo_sem_teclado testes_janela -j $paralelo'
FIM
na_maquina "$construcao" /bin/bash /srv/janela.sh >"$destino/construcao-janela.log" 2>&1 || {
    tail -40 "$destino/construcao-janela.log" >&2
    echo "cruzado: FAIL: the window tests' build" >&2
    exit 1
}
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
