# shellcheck shell=bash
# Sourced by the project's scripts: installs the Debian packages named, and only those missing
# (through sudo when not root; nothing at all when everything is already there), configures the
# GCC test build and the Clang sanitizer build the one way they all share, and builds Allegro
# from Debian's source for the builds that cannot use the system's.

garante_pacotes() {
    local faltam=() pacote
    for pacote in "$@"; do
        dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q '^install ok installed$' ||
            faltam+=("$pacote")
    done
    [ ${#faltam[@]} -eq 0 ] && return 0
    tem_root || {
        echo "Missing packages: ${faltam[*]}; install them as root (sudo is not available)." >&2
        return 1
    }
    echo "Installing: ${faltam[*]}"
    apt_como_root update -qq &&
        apt_como_root install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
}

# Whether como_root can run anything: this is root, or sudo is there.
tem_root() {
    [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null
}

# Runs a command as root: as it is when root already, through sudo otherwise.
como_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# How long apt waits for another package manager, in seconds.
ESPERA_APT=${ESPERA_APT:-600}

# apt-get as root. Another package manager may hold apt's lock for minutes (an unattended upgrade
# on a desktop does): then this says so and waits, up to ESPERA_APT seconds, rather than failing
# at once. apt itself waits only for dpkg's lock, and silently, so the waiting is done here.
apt_como_root() {
    local erros status espera=0 prazo=$((SECONDS + ESPERA_APT))
    erros=$(mktemp)
    while :; do
        status=0
        como_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$espera" \
            "$@" 2>"$erros" || status=$?
        if [ "$status" -eq 0 ] || [ "$SECONDS" -ge "$prazo" ] ||
            ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$erros"; then
            break
        fi
        [ "$espera" -gt 0 ] || echo "Another package manager is busy (an automatic update," \
            "perhaps): waiting for it, for up to $((ESPERA_APT / 60)) minutes" >&2
        espera=$((prazo - SECONDS))
        sleep 5
    done
    cat "$erros" >&2
    rm -f "$erros"
    return "$status"
}

# What the game needs to be built and played. x11-utils brings xmessage, the library's dialog:
# without it a message the game gives goes to standard output, which a player started from a
# menu never sees.
# shellcheck disable=SC2034 # read by the scripts that source this file
PACOTES_JOGO=(g++ make cmake pkg-config liballegro4-dev x11-utils)
# shellcheck disable=SC2034 # read by the scripts that source this file
PACOTES_TESTES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth
    libx11-dev libxtst-dev valgrind libc6-dbg desktop-file-utils dpkg-dev file lintian
    devscripts man-db appstream ninja-build git debhelper build-essential imagemagick python3-pil
    netpbm gimp clang-format clang-tidy shellcheck pyflakes3 pycodestyle)

# node and npm, for the JavaScript's lint and the browser tests: Debian's own when the machine has
# none (a machine may have its own node and npm, which Debian's npm would conflict with).
garante_node() {
    command -v node >/dev/null || garante_pacotes nodejs
    command -v npm >/dev/null || garante_pacotes npm
}

# Installs what debian/control asks to build the package with, when something is missing. Takes
# the unpacked source tree.
garante_dependencias_de_construcao() {
    (cd "$1" && dpkg-checkbuilddeps 2>/dev/null) && return 0
    tem_root || {
        (cd "$1" && dpkg-checkbuilddeps) || true
        echo "Install the build dependencies above as root (sudo is not available)." >&2
        return 1
    }
    echo "Installing the package's build dependencies"
    apt_como_root update -qq &&
        apt_como_root build-dep -y -qq --no-install-recommends "$1" >/dev/null
}

# The archives this machine's apt is configured with, one "SITE RELEASE COMPONENT" line each.
arquivos_do_apt() {
    # shellcheck disable=SC2016 # apt's own placeholders, not the shell's
    apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' "Created-By: Packages" |
        sort -u
}

# The GCC build the whole suite runs in; run from the repository's root.
configura_build_de_testes() {
    garante_node # the JavaScript's lint
    cmake --preset testes --log-level=WARNING
}

# The Clang build under AddressSanitizer and UndefinedBehaviorSanitizer (build-clang/). Run from
# the repository's root.
configura_build_clang() {
    cmake --preset clang --log-level=WARNING
}

# registra LOG COMMAND...: runs COMMAND with what it prints added to LOG. When it fails: the end
# of the log, where the whole of it is, and the calling script stops.
registra() {
    local log=$1 quem
    shift
    quem=$(basename "$0" .sh)
    "$@" >>"$log" 2>&1 || {
        echo "$quem: failed: $*" >&2
        tail -n 40 "$log" >&2
        echo "$quem: the whole log: $log" >&2
        exit 1
    }
}

# For builds that must give the same bytes wherever and by whomever they are made: every date is
# the last commit's (or SOURCE_DATE_EPOCH's), in UTC, as zip keeps local times; files get the
# same modes whatever the builder's umask.
datas_da_construcao() {
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null ||
        date -r CMakeLists.txt +%s)}
    export SOURCE_DATE_EPOCH TZ=UTC
    umask 022
}

# The version of Debian's allegro4.4 source that the Windows build and the instrumented fuzz
# build are made from.
VERSAO_ALLEGRO=4.4.3.1

# Fetches Debian's allegro4.4 source into the directory given, through this machine's own
# archive (deb-src lines made from the deb lines apt is configured with), and prints the path of
# its upstream tarball once checked against the .dsc. apt's chatter goes to busca.log there.
busca_fonte_allegro() {
    local fontes=$1
    rm -rf "$fontes" && mkdir -p "$fontes/listas/partial"
    fontes=$(cd "$fontes" && pwd) # apt's paths below must hold in the source's directory too
    arquivos_do_apt | awk '{ print "deb-src " $1 " " $2 " " $3 }' >"$fontes/sources.list"
    local opcoes=(-o Dir::Etc::SourceList="$fontes/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$fontes/listas" -o APT::Sandbox::User=root -qq)
    apt-get "${opcoes[@]}" update >>"$fontes/busca.log" 2>&1 ||
        { cat "$fontes/busca.log" >&2; return 1; }
    # The Debian packaging tarball may be missing from the archive while the upstream one, all
    # that is needed, arrives: check that one against the .dsc instead of trusting apt's status.
    (cd "$fontes" && apt-get "${opcoes[@]}" source --download-only allegro4.4 >>busca.log 2>&1) ||
        true
    local dscs=("$fontes"/allegro4.4_*.dsc) dsc tarball esperado
    dsc=${dscs[0]}
    tarball=$fontes/allegro4.4_$VERSAO_ALLEGRO.orig.tar.gz
    if [ ! -f "$dsc" ] || [ ! -s "$tarball" ]; then
        cat "$fontes/busca.log" >&2
        echo "could not fetch the allegro4.4 source" >&2
        return 1
    fi
    esperado=$(awk '/^Checksums-Sha256:/ { f = 1; next } f && /^ / && $3 ~ /orig\.tar\.gz$/ { print $1; exit }' "$dsc")
    if [ -z "$esperado" ] || [ "$(sha256sum <"$tarball" | cut -d' ' -f1)" != "$esperado" ]; then
        echo "$tarball does not match $dsc" >&2
        return 1
    fi
    echo "$tarball"
}

# constroi_allegro [--correcao PATCH]... [--projeto DIR] [--alvo TARGET] [--marca TEXT]... DIR
#     [-- CMAKE_OPTION...]
# Builds Allegro from Debian's allegro4.4 source into DIR/instalado: the source fetched and
# checked (busca_fonte_allegro) into DIR/fontes, or taken from ALLEGRO_TARBALL when that names one
# already checked; unpacked into DIR/fonte with each PATCH applied; configured with CMake, by
# Allegro's own CMakeLists.txt or the project in DIR given by --projeto (which finds the source
# as ALLEGRO_FONTE), with the options after --; then TARGET (default: all) built and installed.
# Built again only when the patches, the project, the options, the version or a --marca text
# (a compiler's version, say) change. Tool output goes to DIR/construcao.log; a failing step shows
# the end of it. Prints nothing when there is nothing to do.
constroi_allegro() {
    local correcoes=() projeto="" alvo="" marcas=() opcoes=()
    while [ $# -gt 0 ]; do
        case $1 in
        --correcao) correcoes+=("$2"); shift 2 ;;
        --projeto) projeto=$2; shift 2 ;;
        --alvo) alvo=$2; shift 2 ;;
        --marca) marcas+=("$2"); shift 2 ;;
        *) break ;;
        esac
    done
    local dir=${1:?constroi_allegro: no directory given}
    shift
    [ "${1:-}" != -- ] || { shift; opcoes=("$@"); }
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)

    local marca
    marca=$({
        echo "$VERSAO_ALLEGRO"
        printf '%s\n' "${opcoes[@]}" "${marcas[@]}" "$alvo"
        cat "${correcoes[@]}" /dev/null
        [ -z "$projeto" ] || find "$projeto" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat
    } | sha256sum | cut -d' ' -f1)
    if [ -s "$dir/instalado/lib/liballeg.a" ] && [ "$(cat "$dir/marca" 2>/dev/null)" = "$marca" ]
    then
        return 0
    fi

    local registro=$dir/construcao.log
    echo "allegro: building Allegro $VERSAO_ALLEGRO into ${dir#"$PWD"/} (log: ${registro#"$PWD"/})"
    rm -rf "$dir/fonte" "$dir/construcao" "$dir/instalado" "$dir/marca"
    : >"$registro"
    local tarball=${ALLEGRO_TARBALL:-}
    [ -s "$tarball" ] || tarball=$(busca_fonte_allegro "$dir/fontes") || return 1
    mkdir -p "$dir/fonte"
    tar -xzf "$tarball" -C "$dir/fonte" --strip-components=1
    local correcao
    for correcao in "${correcoes[@]}"; do
        patch -d "$dir/fonte" -p1 --quiet <"$correcao" >>"$registro" 2>&1 ||
            { _falha_allegro "$registro" "patch <$correcao"; return 1; }
    done
    local fonte=$dir/fonte
    [ -z "$projeto" ] || fonte=$projeto
    cmake -S "$fonte" -B "$dir/construcao" -DALLEGRO_FONTE="$dir/fonte" \
        -DCMAKE_INSTALL_PREFIX="$dir/instalado" "${opcoes[@]}" >>"$registro" 2>&1 ||
        { _falha_allegro "$registro" "cmake (configure)"; return 1; }
    cmake --build "$dir/construcao" ${alvo:+--target "$alvo"} -j "$(nproc)" >>"$registro" 2>&1 ||
        { _falha_allegro "$registro" "cmake --build"; return 1; }
    cmake --install "$dir/construcao" >>"$registro" 2>&1 ||
        { _falha_allegro "$registro" "cmake --install"; return 1; }
    echo "$marca" >"$dir/marca"
}

# The compiler's and CMake's own error lines from log $1, or its end when there are none.
_falha_allegro() {
    grep -E -A3 'error|Error' "$1" | head -40 >&2 || tail -n 40 "$1" >&2
    echo "allegro: failed: $2; the whole log is $1" >&2
}
