// Linked into a test build of the game with -Wl,--wrap=install_keyboard: the keyboard cannot be
// installed, as on a system whose input layer refuses it, so the game's way out of start-up can
// be tried for real.
// The linker's --wrap picks this name.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" int __wrap_install_keyboard() {
    return -1;
}
