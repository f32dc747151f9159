#!/usr/bin/env bash
# Proves the README's commands and the Debian package on minimal Debian 12 machines made by
# mmdebstrap (from the archive this machine's apt uses), as Debian's own tools prove a package.
#
# The package: sbuild builds the source and binary packages from its unshare chroot (mmdebstrap's
# buildd variant), with what debian/control declares and nothing else, as an ordinary user, the
# unit tests run; blhc must find Debian's build flags in every compiler and linker call of its log,
# and lintian --pedantic nothing in the packages; autopkgtest must pass on them in
# autopkgtest-virt-unshare's testbed (minbase), where the tests' own dependencies must not bring
# x11-utils, so that the package's does. The packages, sbuild's log and autopkgtest's land in
# build-maquina/.
#
# The commands: on a fresh copy of the minbase machine, a clone of this repository's last commit
# runs ./play.sh first, before any test package exists, with the window in an Xvfb outside (both
# characters must show, and Escape must end it with 0), then ./test.sh as CI runs it, whose
# package tests build the package once more and compare it with sbuild's byte for byte.
#
# Needs root. With --pacote, only the package. The machines are cached and checked, and
# everything mounted into a copy is mounted in private namespaces, by tools/maquinas.sh.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
temporario=${TMPDIR:-/tmp}
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

[ "$(id -u)" -eq 0 ] || { echo "maquina_minima: needs root (mmdebstrap, chroot, mount)" >&2; exit 1; }
so_pacote=false
[ "${1:-}" = --pacote ] && so_pacote=true
cd "$raiz"
. tools/dependencias.sh
. tools/maquinas.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}" mmdebstrap sbuild autopkgtest uidmap git \
    blhc
configura_build_de_testes
cmake --build build --target testes_maquina -j "$(nproc)"
[ -n "$(fontes_de_debian12)" ] ||
    { echo "maquina_minima: apt names no archive for Debian 12" >&2; exit 1; }
destino=$raiz/build-maquina
paralelo=$(($(nproc) < 4 ? $(nproc) : 4))
trap apaga_maquinas EXIT
garante_construtor

# sbuild's and autopkgtest's machines, in a directory of the builder's; a fresh copy of the
# minbase one for the README's commands.
abre_cache_de_maquinas
minbase=$(maquina_debian12)
buildd=$(maquina_debian12_buildd)
trabalho="" maquina=""
diretorio_temporario trabalho "$temporario"
cp "$minbase" "$trabalho/debian12-minbase.tar"
cp "$buildd" "$trabalho/debian12-buildd.tar"
if ! $so_pacote; then
    diretorio_temporario maquina "$temporario"
    prepara_maquina "$minbase" "$maquina"
fi
fecha_cache_de_maquinas

echo "maquina_minima: sbuild, from its unshare chroot, as $CONSTRUTOR"
git clone --quiet --no-hardlinks "$raiz" "$trabalho/jogo"
fonte=$("$trabalho/jogo/tools/pacote.sh" --fonte "$trabalho/fonte")
mkdir "$trabalho/pacote"
chown -R "$CONSTRUTOR:" "$trabalho"
status=0
(cd "$fonte" && como_construtor sbuild --chroot-mode=unshare \
    --chroot="$trabalho/debian12-buildd.tar" --dist="$(dpkg-parsechangelog -SDistribution)" \
    --source --no-clean-source --no-run-lintian --no-run-autopkgtest --no-run-piuparts \
    --jobs="$paralelo" --build-dir="$trabalho/pacote") >"$trabalho/sbuild.log" 2>&1 || status=$?
rm -rf "$destino"
mkdir -p "$destino"
# sbuild's log is the .build file, under its own name and a dated one.
find "$trabalho/pacote" -maxdepth 1 \( -type f ! -name '*.build' -o -type l -name '*.build' \) \
    -exec cp -L {} "$destino/" \;
cp "$trabalho/fonte"/*.orig.tar.gz "$destino/"
[ "$status" -eq 0 ] || {
    tail -40 "$trabalho/sbuild.log" >&2
    echo "maquina_minima: FAIL: sbuild; its log is in ${destino#"$PWD"/}" >&2
    exit 1
}
mudancas=$(ls "$trabalho"/pacote/jogo_*.changes)
echo "maquina_minima: blhc on sbuild's log: every compiler and linker call with Debian's flags"
blhc "${mudancas%.changes}.build" || { echo "maquina_minima: FAIL: blhc" >&2; exit 1; }

echo "maquina_minima: lintian --pedantic"
como_construtor lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
    "$mudancas" || { echo "maquina_minima: FAIL: lintian" >&2; exit 1; }

echo "maquina_minima: autopkgtest, in autopkgtest-virt-unshare's testbed"
# The tests see the game's messages in xmessage's window: only the package may bring x11-utils,
# or they would prove nothing about what a player of the package gets. Checked in the testbed
# before anything is installed there.
proprias=$(awk '/^Depends:/ { f = 1; sub(/^Depends:/, "") } f && /^[^ ]/ { f = 0 } f' \
    "$fonte/debian/tests/control" | tr -s ', ' '\n' | grep -v -e '^@' -e '^$' | tr '\n' ' ')
sem_x11_utils="! dpkg-query -W x11-utils >/dev/null 2>&1 &&
    ! apt-get install -s --no-install-recommends $proprias | grep '^Inst x11-utils '"
status=0
(cd "$trabalho" && como_construtor autopkgtest --apt-upgrade --setup-commands="$sem_x11_utils" \
    "$mudancas" -- unshare --release bookworm --tarball "$trabalho/debian12-minbase.tar") \
    >"$destino/autopkgtest.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || {
    tail -40 "$destino/autopkgtest.log" >&2
    echo "maquina_minima: FAIL: autopkgtest (status $status; where its setup commands failed," \
        "the testbed had x11-utils, or the tests' own dependencies bring it)" >&2
    exit 1
}
sed -n '/@@@ summary/,$p' "$destino/autopkgtest.log" | grep -E '^[^ ]+ +(PASS|FAIL|SKIP)'
echo "maquina_minima: the packages and the logs are in ${destino#"$PWD"/}"
$so_pacote && { echo "maquina_minima: PASS"; exit 0; }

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

echo "maquina_minima: ./test.sh on the same machine, sbuild's packages to compare with"
mkdir -p "$maquina/srv/sbuild"
cp "$destino"/*.deb "$destino"/*.changes "$destino"/*.dsc "$destino"/*.tar.* "$maquina/srv/sbuild/"
na_maquina --dir /root/jogo --env JOGO_PACOTE_DE_REFERENCIA=/srv/sbuild "$maquina" ./test.sh ||
    { echo "maquina_minima: FAIL: ./test.sh" >&2; exit 1; }
echo "maquina_minima: PASS"
