# shellcheck shell=bash
# Sourced by the scripts that prove the game on machines of their own (tools/maquina_minima.sh,
# tools/cruzado.sh, tools/instavel.sh, tools/bench_cruzado.sh): minimal Debian machines made by
# mmdebstrap in its unshare mode, each cached as a tarball in a directory only root may write and
# used only when the tarball is root's and matches the checksum and the recipe recorded beside it;
# the ordinary user that sbuild and autopkgtest run as; fresh copies of the machines; and commands
# run inside a copy in private namespaces, so that nothing mounted for it outlives the command.
# Another architecture's programs (a machine's, or sbuild's tests) run under qemu-user, registered
# with binfmt_misc inside a user namespace of its own where the kernel allows it (Linux 6.7 and
# later), so that the host is left as it was; on an older kernel it is registered on the host and
# removed again at exit. Needs root.

# JOGO_CACHE_MAQUINAS may name another such directory (to time a run from nothing, say).
CACHE_MAQUINAS=${JOGO_CACHE_MAQUINAS:-/var/cache/jogo-maquina-minima}
# Found with builtins alone: a launcher may source this file with no PATH to speak of.
_MAQUINAS=$(cd "${BASH_SOURCE[0]%/*}" && pwd)/maquinas.sh
_CAMINHO_MAQUINAS=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# What to remove, and which host registrations to undo, when the script ends, however it ends:
# the script sets `trap apaga_maquinas EXIT`. A path that still has mounts below it is left in
# place rather than removed through them.
MAQUINAS_APAGAR=()
_BINFMT_DO_HOSPEDEIRO=()
_BINFMT_MONTADO_AQUI=false
apaga_maquinas() {
    local caminho registro
    for caminho in "${MAQUINAS_APAGAR[@]}"; do
        if grep -qF " $caminho/" /proc/self/mounts; then
            echo "maquinas: $caminho still has mounts; left in place" >&2
        else
            rm -rf "$caminho"
        fi
    done
    for registro in "${_BINFMT_DO_HOSPEDEIRO[@]}"; do
        echo -1 >"/proc/sys/fs/binfmt_misc/$registro" || true
    done
    if $_BINFMT_MONTADO_AQUI; then umount /proc/sys/fs/binfmt_misc || true; fi
}

# diretorio_temporario VARIABLE DIRECTORY: a new scratch directory under DIRECTORY, which goes at
# exit, its path in VARIABLE (set here, not printed: a subshell could not note it for removal).
diretorio_temporario() {
    local novo
    novo=$(mktemp -d "$2/jogo-maquina.XXXXXX") || return 1
    MAQUINAS_APAGAR+=("$novo")
    printf -v "$1" %s "$novo"
}

# The ordinary user sbuild and autopkgtest run as, as Debian's build daemons run them: a system
# user of its own, made here when missing, with the ranges of subordinate IDs that their unshare
# modes map a machine's users to (newuidmap, from uidmap).
CONSTRUTOR=jogo-construtor
garante_construtor() {
    local arquivo inicio
    id -u "$CONSTRUTOR" >/dev/null 2>&1 ||
        useradd --system --user-group --create-home --home-dir "/var/lib/$CONSTRUTOR" \
            --shell /usr/sbin/nologin "$CONSTRUTOR"
    for arquivo in /etc/subuid /etc/subgid; do
        grep -q "^$CONSTRUTOR:" "$arquivo" 2>/dev/null && continue
        # The first range of 65536 above every one already given.
        inicio=$(awk -F: '$2 + $3 > m { m = $2 + $3 } END { print (m > 100000 ? m : 100000) }' \
            "$arquivo" 2>/dev/null || echo 100000)
        if [ "$arquivo" = /etc/subuid ]; then
            usermod --add-subuids "$inicio-$((inicio + 65535))" "$CONSTRUTOR"
        else
            usermod --add-subgids "$inicio-$((inicio + 65535))" "$CONSTRUTOR"
        fi
    done
}
# Runs a command as that user, with a clean environment of its own.
como_construtor() {
    runuser -u "$CONSTRUTOR" -- env -i HOME="/var/lib/$CONSTRUTOR" PATH="$_CAMINHO_MAQUINAS" \
        LANG=C.UTF-8 "$@"
}

# The cache: a directory of root's alone. One script at a time makes or reads what is in it, while
# it holds the lock that abre_cache_de_maquinas takes (on file descriptor 9).
abre_cache_de_maquinas() {
    [ ! -L "$CACHE_MAQUINAS" ] || rm -f "$CACHE_MAQUINAS"
    install -d -m 0700 -o root -g root "$CACHE_MAQUINAS"
    [ "$(stat -c '%u %a' "$CACHE_MAQUINAS")" = "0 700" ] ||
        { echo "maquinas: $CACHE_MAQUINAS is not root's alone" >&2; return 1; }
    exec 9>"$CACHE_MAQUINAS/trava"
    flock 9
}
fecha_cache_de_maquinas() {
    flock -u 9
    exec 9>&-
}

# Whether the tarball $1 is root's, is no link, and matches the checksum and the recipe $2
# recorded beside it.
_cache_valido() {
    local tarball=$1 arquivo
    for arquivo in "$tarball" "$tarball.sha256" "$tarball.receita"; do
        [ -f "$arquivo" ] && [ ! -L "$arquivo" ] && [ "$(stat -c '%u' "$arquivo")" = 0 ] ||
            return 1
    done
    [ "$(cat "$tarball.receita")" = "$2" ] &&
        [ "$(sha256sum <"$tarball" | cut -d' ' -f1)" = "$(cat "$tarball.sha256")" ]
}

# maquina_em_cache NAME RECIPE MAKER [ARGUMENT...]: prints the path of the cached machine NAME,
# made first when it is missing, altered or was made by another recipe. MAKER TARBALL ARGUMENT...
# writes the machine as the tarball TARBALL (a new path on the cache's file system); the recipe
# is any text that changes whenever what MAKER makes would. Needs the cache open.
maquina_em_cache() {
    local nome=$1 receita=$2 tarball="$CACHE_MAQUINAS/$1.tar" novo
    shift 2
    if ! _cache_valido "$tarball" "$receita"; then
        rm -rf "$tarball" "$tarball.sha256" "$tarball.receita" "$CACHE_MAQUINAS/$nome".novo.*
        echo "maquinas: making the machine $nome" >&2
        novo=$(mktemp -d "$CACHE_MAQUINAS/$nome.novo.XXXXXX")
        MAQUINAS_APAGAR+=("$novo")
        "$1" "$novo/maquina.tar" "${@:2}" >&2 ||
            { echo "maquinas: could not make the machine $nome" >&2; return 1; }
        sha256sum <"$novo/maquina.tar" | cut -d' ' -f1 >"$tarball.sha256"
        printf '%s\n' "$receita" >"$tarball.receita"
        mv "$novo/maquina.tar" "$tarball"
        rm -rf "$novo"
    fi
    echo "$tarball"
}

# The archive this machine's apt is configured with for Debian 12, one "SITE SUITE" line for the
# release and each of its suites (updates, security).
fontes_de_debian12() {
    arquivos_do_apt | awk '$3 == "main" && $2 ~ /^bookworm(-|$)/ { print $1 " " $2 }'
}
# The site of Debian 12's own suite, which holds every release's.
arquivo_de_debian() {
    fontes_de_debian12 | awk '$2 == "bookworm" { print $1; exit }'
}
# The sources.list lines of a machine of SUITE (bookworm: with its updates and security; sid).
_linhas_de_fontes() {
    if [ "$1" = bookworm ]; then
        fontes_de_debian12 | while read -r site suite; do echo "deb $site $suite main"; done
    else
        echo "deb $(arquivo_de_debian) $1 main"
    fi
}
# What a machine's apt needs to reach its archive: proxies and date checks, not hosts.
_opcoes_do_apt() {
    apt-config dump | grep -E '^Acquire::(https?|ftp)::Proxy |^Acquire::Check-(Valid-Until|Date) ' ||
        true
}

# mmdebstrap_minimo TARBALL SUITE VARIANT [OPTION...]: Debian's SUITE, of mmdebstrap's VARIANT
# (minbase, or buildd for sbuild), from this machine's archive, as TARBALL; its chatter in TARBALL.log, shown
# when it fails. The apt options of _opcoes_do_apt stay in the machine.
mmdebstrap_minimo() {
    local tarball=$1 suite=$2 variante=$3 opcoes=("${@:4}") opcao fontes
    while IFS= read -r opcao; do opcoes+=(--aptopt="$opcao"); done < <(_opcoes_do_apt)
    mapfile -t fontes < <(_linhas_de_fontes "$suite")
    mmdebstrap --mode=unshare --variant="$variante" --format=tar "${opcoes[@]}" "$suite" \
        "$tarball" "${fontes[@]}" >"$tarball.log" 2>&1 ||
        { tail -20 "$tarball.log" >&2; return 1; }
}
_receita_mmdebstrap() {
    echo "mmdebstrap $1 $2 $(_linhas_de_fontes "$1" | tr '\n' ' ')$(_opcoes_do_apt | tr '\n' ' ')"
}

# Debian 12, minimal (minbase): the machine every other one of this architecture starts from, and
# the testbed of autopkgtest.
maquina_debian12() {
    maquina_em_cache debian12-minbase "$(_receita_mmdebstrap bookworm minbase)" \
        mmdebstrap_minimo bookworm minbase
}
# Debian 12 as the build daemons' chroots are, build-essential in it: sbuild's.
maquina_debian12_buildd() {
    maquina_em_cache debian12-buildd "$(_receita_mmdebstrap bookworm buildd)" \
        mmdebstrap_minimo bookworm buildd
}
# Debian unstable, minimal.
maquina_sid() {
    maquina_em_cache sid-minbase "$(_receita_mmdebstrap sid minbase)" mmdebstrap_minimo sid minbase
}

# Debian 12, minimal, for another architecture (arm64, armhf), after prepara_emulador: mmdebstrap
# runs that architecture's maintainer scripts under qemu (arch-test tells it that it can).
maquina_debian12_de() {
    maquina_em_cache "debian12-minbase-$1" "$(_receita_mmdebstrap bookworm minbase) $1" \
        _mmdebstrap_estrangeiro "$1"
}
_mmdebstrap_estrangeiro() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    com_emulador "$2" bash -c '. "${0%/*}/dependencias.sh" && . "$0" && mmdebstrap_minimo "$@"' \
        "$_MAQUINAS" "$1" bookworm minbase --architectures="$2"
}

# A machine to cross-build for ARCH with CMake alone, for what the package does not ship (the
# window tests, the benchmarks): Debian 12 with ARCH added, its cross toolchain and what sbuild
# puts in every cross-build machine (the target's libc6-dev and libstdc++-12-dev).
maquina_de_construcao_cruzada() {
    local base
    base=$(maquina_debian12) || return 1
    maquina_em_cache "construcao-$1" "$(cat "$base.sha256") $(_pacotes_cruzados "$1")" \
        _faz_maquina_de_construcao "$base" "$1"
}
_pacotes_cruzados() {
    echo "crossbuild-essential-$1 libc6-dev:$1 libstdc++-12-dev:$1 build-essential"
}
_faz_maquina_de_construcao() {
    local raiz=${1%/*}/raiz
    mkdir "$raiz"
    prepara_maquina "$2" "$raiz" &&
        na_maquina "$raiz" sh -c "export DEBIAN_FRONTEND=noninteractive &&
            dpkg --add-architecture $3 && apt-get update -qq &&
            apt-get install -y -qq --no-install-recommends $(_pacotes_cruzados "$3") >/dev/null &&
            apt-get clean" &&
        tar -C "$raiz" -cf "$1" .
}

# The options that have CMake cross-build the project for ARCH in that machine, as debhelper
# gives them, in Release with warnings as errors; the window tests' X server is the target's.
opcoes_cmake_cruzadas() {
    local tripleto processador
    case $1 in
    arm64) tripleto=aarch64-linux-gnu processador=aarch64 ;;
    armhf) tripleto=arm-linux-gnueabihf processador=arm ;;
    esac
    echo "-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$processador" \
        "-DCMAKE_CXX_COMPILER=$tripleto-g++ -DPKG_CONFIG_EXECUTABLE=/usr/bin/$tripleto-pkg-config" \
        "-DCMAKE_BUILD_TYPE=Release -DJOGO_WERROR=ON -DJOGO_XVFB=/usr/bin/Xvfb"
}

# prepara_maquina TARBALL DIRECTORY [SUITE...]: a fresh copy of a cached machine in DIRECTORY,
# able to reach this machine's archive: Debian 12's suites, or those named (sid, say).
prepara_maquina() {
    local tarball=$1 maquina=$2 fonte
    shift 2
    tar -C "$maquina" -xf "$tarball"
    if [ $# -eq 0 ]; then
        fontes_de_debian12
    else
        for fonte in "$@"; do echo "$(arquivo_de_debian) $fonte"; done
    fi | while read -r site suite; do echo "deb $site $suite main"; done \
        >"$maquina/etc/apt/sources.list"
    _opcoes_do_apt >"$maquina/etc/apt/apt.conf.d/90maquina-minima"
    cp -L /etc/resolv.conf "$maquina/etc/resolv.conf"
    # The authorities this machine trusts, for what the copy fetches over TLS (npm's registry, for
    # lint): a network reached through this machine's own proxy needs that proxy's authority too.
    local autoridades=${SSL_CERT_FILE:-/etc/ssl/certs/ca-certificates.crt}
    if [ -s "$autoridades" ]; then
        mkdir -p "$maquina/etc/jogo"
        cp -L "$autoridades" "$maquina/etc/jogo/autoridades.pem"
    fi
}

# The name of qemu-user's emulator for a Debian architecture's programs: its program is
# /usr/bin/NAME-static, and its binfmt_misc registration /usr/lib/binfmt.d/NAME.conf, as
# qemu-user-static ships it (its interpreter opened at once, so a machine needs no copy of it).
qemu_de() {
    case $1 in
    arm64) echo qemu-aarch64 ;;
    armhf) echo qemu-arm ;;
    *) echo "maquinas: no emulator known for $1" >&2; return 1 ;;
    esac
}

# Whether this kernel gives a user namespace a binfmt_misc of its own.
_binfmt_proprio() {
    unshare --user --map-root-user --mount sh -c \
        'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' 2>/dev/null
}

# prepara_emulador ARCH: makes sure na_maquina --emula ARCH can run ARCH's programs. Where the
# kernel has no binfmt_misc per namespace, registers qemu on the host, unless it is already, and
# undoes it at exit (so not in a subshell).
prepara_emulador() {
    local registro
    registro=$(qemu_de "$1") || return 1
    [ -f "/usr/lib/binfmt.d/$registro.conf" ] ||
        { echo "maquinas: no /usr/lib/binfmt.d/$registro.conf (qemu-user-static)" >&2; return 1; }
    _binfmt_proprio && return 0
    echo "maquinas: this kernel has no binfmt_misc per namespace; registering $registro on the" \
        "host until the end" >&2
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && _BINFMT_MONTADO_AQUI=true
    fi
    [ -e "/proc/sys/fs/binfmt_misc/$registro" ] && return 0
    cat "/usr/lib/binfmt.d/$registro.conf" >/proc/sys/fs/binfmt_misc/register &&
        _BINFMT_DO_HOSPEDEIRO+=("$registro")
}

# Runs a command as root of a user namespace of its own that maps every ID to itself, with mount
# and PID namespaces of its own; the command starts only once the map is written.
_em_namespace_proprio() {
    local pid
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --user --mount --pid --fork --kill-child sh -c \
        'until grep -q . /proc/self/uid_map; do sleep 0.01; done && exec "$@"' sh "$@" &
    pid=$!
    while [ "$(readlink "/proc/$pid/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return; }
        sleep 0.01
    done
    echo '0 0 4294967295' >"/proc/$pid/uid_map"
    echo '0 0 4294967295' >"/proc/$pid/gid_map"
    wait "$pid"
}

# com_emulador ARCH COMMAND [ARGUMENT...]: runs COMMAND where ARCH's programs run under qemu
# (after prepara_emulador ARCH), as root of a user namespace of its own with a /proc of its own;
# sbuild and mmdebstrap make their own namespaces inside it, which see the same registration.
com_emulador() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    PATH=$_CAMINHO_MAQUINAS _em_namespace_proprio bash -c \
        '. "$0" && _registra_emulador "$1" && mount -t proc proc /proc && exec "${@:2}"' \
        "$_MAQUINAS" "$@" 9>&-
}
# In a mount namespace of one's own: ARCH's emulator registered in a binfmt_misc of this user
# namespace's, where the kernel gives it one (otherwise prepara_emulador registered it outside).
_registra_emulador() {
    local registro
    mount --make-rprivate /
    registro=$(qemu_de "$1") || return 1
    if mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null; then
        cat "/usr/lib/binfmt.d/$registro.conf" >/proc/sys/fs/binfmt_misc/register
    fi
}

# na_maquina [--emula ARCH] [--x11] [--monta DIRECTORY]... [--env NAME=VALUE]... [--dir DIRECTORY]
#     [--fora] MACHINE COMMAND [ARGUMENT...]
# Runs COMMAND inside MACHINE (a copy's root), with /proc, /sys and /dev, a clean environment
# (HOME=/root, a standard PATH, CI=true, LANG=C.UTF-8, then each --env) and no standard input,
# from DIRECTORY (default /). --x11 brings this machine's X server (DISPLAY and its sockets);
# --monta shows a directory of this machine at the same path inside; --emula runs ARCH's
# programs under qemu (after prepara_emulador ARCH). --fora runs COMMAND here rather than inside,
# in the same namespaces, with the machine mounted: for a tool that enters it itself.
na_maquina() {
    local emula=""
    [ "${1:-}" != --emula ] || { emula=$2; shift 2; }
    # shellcheck disable=SC2016 # expanded by the inner shell
    local comando=(bash -c '. "$0" && _dentro_da_maquina "$@"' "$_MAQUINAS" "$emula" "$@")
    if [ -n "$emula" ]; then
        PATH=$_CAMINHO_MAQUINAS _em_namespace_proprio "${comando[@]}" 9>&-
    else
        PATH=$_CAMINHO_MAQUINAS unshare -m "${comando[@]}" 9>&-
    fi
}

# Inside na_maquina's namespaces.
_dentro_da_maquina() {
    local emula=$1 ambiente=(HOME=/root PATH="$_CAMINHO_MAQUINAS" CI=true LANG=C.UTF-8) x11=false
    local montagens=() dir=/ fora=false
    shift
    while [ $# -gt 0 ]; do
        case $1 in
        --x11) x11=true; shift ;;
        --monta) montagens+=("$2"); shift 2 ;;
        --env) ambiente+=("$2"); shift 2 ;;
        --dir) dir=$2; shift 2 ;;
        --fora) fora=true; shift ;;
        *) break ;;
        esac
    done
    local maquina=$1
    shift
    # node reads only its own list of authorities, and this one's when told.
    if ! $fora && [ -s "$maquina/etc/jogo/autoridades.pem" ]; then
        ambiente+=(NODE_EXTRA_CA_CERTS=/etc/jogo/autoridades.pem)
    fi
    if [ -n "$emula" ]; then
        _registra_emulador "$emula"
    else
        mount --make-rprivate /
    fi
    mount -t proc proc "$maquina/proc"
    mount --rbind /sys "$maquina/sys"
    mount --rbind /dev "$maquina/dev"
    if $x11 && [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$maquina/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$maquina/tmp/.X11-unix"
        ambiente+=(DISPLAY="$DISPLAY")
    fi
    local montagem
    for montagem in "${montagens[@]}"; do
        mkdir -p "$maquina$montagem"
        mount --bind "$montagem" "$maquina$montagem"
    done
    if $fora; then
        cd "$dir" && exec /usr/bin/env -i "${ambiente[@]}" "$@" </dev/null
    fi
    # shellcheck disable=SC2016 # $0 and $@ are the inner shell's
    exec chroot "$maquina" /usr/bin/env -i "${ambiente[@]}" /bin/sh -c 'cd "$0" && exec "$@"' \
        "$dir" "$@" </dev/null
}
