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

PACOTES_JOGO=(g++ make cmake pkg-config liballegro4-dev)
PACOTES_TESTES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth
    xdotool libx11-dev libxtst-dev valgrind libc6-dbg desktop-file-utils dpkg-dev file lintian
    devscripts man-db appstream)

# The archives this machine's apt is configured with, one "SITE RELEASE COMPONENT" line each.
arquivos_do_apt() {
    apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' "Created-By: Packages" |
        sort -u
}

# The GCC build the whole suite runs in; run from the repository's root.
configura_build_de_testes() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DJOGO_WERROR=ON \
        -DCMAKE_CXX_COMPILER=g++ --log-level=WARNING
}

# The Clang build under AddressSanitizer and UndefinedBehaviorSanitizer, in the directory given;
# further arguments go to CMake. Run from the repository's root.
configura_build_clang() {
    local pasta=$1
    shift
    cmake -S . -B "$pasta" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DJOGO_SANITIZE=ON \
        -DCMAKE_CXX_COMPILER=clang++ --log-level=WARNING "$@"
}
