# shellcheck shell=bash
# Sourced by the project's scripts: installs the Debian packages named, and only those missing
# (through sudo when not root; nothing at all when everything is already there), and configures
# the GCC test build and the Clang sanitizer build the one way they all share.

garante_pacotes() {
    local faltam=() pacote
    for pacote in "$@"; do
        dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q '^install ok installed$' ||
            faltam+=("$pacote")
    done
    [ ${#faltam[@]} -eq 0 ] && return 0

    local como=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "Missing packages: ${faltam[*]}; install them as root (sudo is not available)." >&2
            return 1
        }
        como=(sudo)
    fi
    echo "Installing: ${faltam[*]}"
    "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
}

# shellcheck disable=SC2034 # read by the scripts that source this file
PACOTES_JOGO=(g++ make cmake pkg-config liballegro4-dev)
# shellcheck disable=SC2034 # read by the scripts that source this file
PACOTES_TESTES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth
    libx11-dev libxtst-dev valgrind libc6-dbg desktop-file-utils dpkg-dev file lintian
    devscripts man-db appstream ninja-build git debhelper build-essential imagemagick python3-pil
    netpbm clang-format clang-tidy shellcheck)

# Installs what debian/control asks to build the package with, when something is missing. Takes
# the unpacked source tree.
garante_dependencias_de_construcao() {
    (cd "$1" && dpkg-checkbuilddeps 2>/dev/null) && return 0
    local como=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            (cd "$1" && dpkg-checkbuilddeps) || true
            echo "Install the build dependencies above as root (sudo is not available)." >&2
            return 1
        }
        como=(sudo)
    fi
    echo "Installing the package's build dependencies"
    "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq \
            --no-install-recommends "$1" >/dev/null
}

# The archives this machine's apt is configured with, one "SITE RELEASE COMPONENT" line each.
arquivos_do_apt() {
    # shellcheck disable=SC2016 # apt's own placeholders, not the shell's
    apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' "Created-By: Packages" |
        sort -u
}

# The GCC build the whole suite runs in; run from the repository's root.
configura_build_de_testes() {
    cmake --preset testes --log-level=WARNING
}

# The Clang build under AddressSanitizer and UndefinedBehaviorSanitizer (build-clang/). Run from
# the repository's root.
configura_build_clang() {
    cmake --preset clang --log-level=WARNING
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
