// Entry point: starts the library, opens the window, runs one match and reports how it ended.
#include "Constantes.h"
#include "Mensagem.h"
#include "Principal.h"

#include <allegro.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/shm.h>
#include <unistd.h>
#endif

namespace {

// Only reached before any resource of ours exists, so leaving at once skips nothing.
[[noreturn]] void desiste(const char* texto) {
    Mensagem::Mostra(texto);
    std::exit(-1);
}

// An X server that resets when its last client leaves (xvfb-run's does) drops the connections
// that come while it resets, for a few tens of milliseconds: the library then fails as if there
// were no display. Tried again for up to two seconds; with no display named, only once.
int inicia_biblioteca() {
    const char* display = std::getenv("DISPLAY");
    const int tentativas = display && *display ? 20 : 1;
    int r = allegro_init();
    for (int i = 1; r != 0 && !allegro_error[0] && i < tentativas; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r = allegro_init();
    }
    return r;
}

// The library shares the window's picture with the X server in a System V segment that it
// removes only when it shuts down: a game ended by Ctrl+C, a termination or a crash would leave
// it behind, 2 MB each until the machine restarts, and once the system's segments run out every
// program falls back to slower copies. Marked for removal once the server holds it (the library
// waits for that while it opens the window), it goes when both let go, however the game ends.
void solta_memoria_da_janela() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    shm_info info{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): SHM_INFO's documented form
    const int maior = shmctl(0, SHM_INFO, reinterpret_cast<shmid_ds*>(&info));
    for (int i = 0; i <= maior; ++i) {
        shmid_ds segmento{};
        const int id = shmctl(i, SHM_STAT, &segmento);
        if (id >= 0 && segmento.shm_cpid == getpid())
            (void)shmctl(id, IPC_RMID, nullptr);
    }
#endif
}

} // namespace

void init() {
    // The library's own handlers for Ctrl+C and a termination shut it down inside the signal,
    // under a frame loop still drawing: the game then aborted, or went on and crashed. What the
    // game was started with is put back (the default, which ends it at once: 130, 143).
    const auto interrupcao = std::signal(SIGINT, SIG_DFL);
    const auto termino = std::signal(SIGTERM, SIG_DFL);
#ifdef SIGPIPE
    // A server that drops the connection (resetting as the game connects, or gone) would end the
    // game silently at its next write; ignored, the write fails and Xlib says why and exits with 1.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    // Without a system driver the message goes to standard output, which adds no line end.
    if (inicia_biblioteca() != 0)
        desiste(allegro_error[0]
                    ? allegro_error
                    : "Could not start the Allegro library: is an X display available?\n");
    (void)std::signal(SIGINT, interrupcao);
    (void)std::signal(SIGTERM, termino);
    int profundidade = desktop_color_depth();
    if (profundidade == 0)
        profundidade = 32;
    set_color_depth(profundidade);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, LARGURA_TELA, ALTURA_TELA, 0, 0) != 0) {
        allegro_message("%s", allegro_error); // the library's own words, as they stand
        std::exit(-1);
    }
    solta_memoria_da_janela();
    install_timer();
    if (install_keyboard() != 0)
        desiste("Could not install the keyboard: without it the match could never end.");
    install_mouse();
}

void deinit() {
    clear_keybuf();
}

int main() {
    init();
    int saida = 0;
    {
        Principal principal;
        deinit();
        saida = principal.getsaida();
    }
    return saida;
}
END_OF_MAIN()
