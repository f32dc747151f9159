#!/usr/bin/env bash
# tools/instavel.sh [CHANGES...]: the package as the release it would be uploaded to, Debian
# unstable, checks it. In a fresh minimal unstable machine made by mmdebstrap and brought up to
# date, lintian --pedantic must find no error or warning in the source and binary packages named
# (CI names sbuild's and the cross-built ones), and appstreamcli validate --pedantic none in the
# metainfo they install. With none named, the packages are built here with tools/pacote.sh (on
# Debian 12, as the tests build them). Debian 12's own lintian and appstreamcli check the same
# packages, every finding counted, in the package tests and tools/maquina_minima.sh. Needs root;
# the machine is cached and checked by tools/maquinas.sh.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
temporario=${TMPDIR:-/tmp}
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
[ "$(id -u)" -eq 0 ] || { echo "instavel: needs root (mmdebstrap, chroot, mount)" >&2; exit 1; }
for mudancas in "$@"; do
    [ -f "$mudancas" ] || { echo "instavel: no such .changes: $mudancas" >&2; exit 2; }
done
cd "$raiz"
. tools/dependencias.sh
. tools/maquinas.sh
garante_pacotes mmdebstrap git dpkg-dev devscripts
[ -n "$(arquivo_de_debian)" ] || { echo "instavel: apt names no Debian archive" >&2; exit 1; }
trap apaga_maquinas EXIT

abre_cache_de_maquinas
tarball=$(maquina_sid)
maquina=""
diretorio_temporario maquina "$temporario"
prepara_maquina "$tarball" "$maquina" sid
fecha_cache_de_maquinas

mkdir -p "$maquina/srv/pacotes"
if [ $# -eq 0 ]; then
    echo "instavel: the packages, built on Debian 12"
    mkdir "$maquina/srv/pacotes/jogo"
    DEB_BUILD_OPTIONS=nocheck tools/pacote.sh "$maquina/srv/pacotes/jogo" >/dev/null \
        2>"$maquina/srv/pacotes/construcao.log" ||
        { tail -40 "$maquina/srv/pacotes/construcao.log" >&2; exit 1; }
fi
for mudancas in "$@"; do
    copia="$maquina/srv/pacotes/$(basename "$(dirname "$(readlink -f "$mudancas")")")"
    mkdir -p "$copia"
    dcmd cp "$mudancas" "$copia/"
done

cat >"$maquina/srv/verifica.sh" <<'FIM'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
echo "instavel: unstable brought up to date, with its lintian and appstreamcli"
apt-get update -qq
apt-get dist-upgrade -y -qq >/dev/null
apt-get install -y -qq --no-install-recommends lintian appstream >/dev/null
echo "instavel: $(lintian --version), $(appstreamcli --version | head -1)"
useradd --create-home revisor
chown -R revisor: /srv/pacotes
status=0
for mudancas in /srv/pacotes/*/*.changes; do
    echo "instavel: lintian --pedantic ${mudancas#/srv/pacotes/}"
    # Every finding is shown. The informational and pedantic ones that remain are the
    # other side of what Debian 12's lintian asks (a Standards-Version it knows, debhelper's
    # compatibility level 13, Rules-Requires-Root and Priority written out), which stays clean.
    runuser -u revisor -- lintian --pedantic --display-info --fail-on error,warning "$mudancas" ||
        status=1
    for deb in "${mudancas%/*}"/jogo_*.deb; do
        conteudo=$(mktemp -d)
        dpkg-deb -x "$deb" "$conteudo"
        for metainfo in "$conteudo"/usr/share/metainfo/*.xml; do
            echo "instavel: appstreamcli validate --pedantic ${metainfo#"$conteudo"} of ${deb##*/}"
            saida=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
                status=1
            if printf '%s\n' "$saida" | grep -qE '^[EW]: '; then status=1; fi
            printf '%s\n' "$saida"
        done
        rm -rf "$conteudo"
    done
done
exit "$status"
FIM
na_maquina "$maquina" /bin/bash /srv/verifica.sh ||
    { echo "instavel: FAIL: unstable's lintian or appstreamcli found something" >&2; exit 1; }
echo "instavel: PASS"
