# Sourced by play.sh and test.sh: installs the Debian packages named, and only those missing.
# Uses sudo when not root; does nothing at all when everything is already there.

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
PACOTES_TESTES=(googletest libgtest-dev xvfb xauth xdotool libx11-dev libxtst-dev valgrind
    libc6-dbg desktop-file-utils dpkg-dev file)
