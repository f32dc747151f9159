// Preloaded into a program under test: on the first blit to the screen it writes, to the file
// named by JOGO_TEMPO, how many microseconds have passed since JOGO_T0_NS, the CLOCK_MONOTONIC
// time at which the launcher started the program. Start-up measured inside the process, with
// nothing polling the screen.
#include <allegro.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void blit(BITMAP* origem, BITMAP* destino, int ox, int oy, int dx, int dy, int l,
                     int h) {
    using Blit = void (*)(BITMAP*, BITMAP*, int, int, int, int, int, int);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's void* to a function
    static const auto real = reinterpret_cast<Blit>(dlsym(RTLD_NEXT, "blit"));
    static bool medido = false;
    real(origem, destino, ox, oy, dx, dy, l, h);
    if (medido || destino != screen)
        return;
    medido = true;
    timespec agora{};
    clock_gettime(CLOCK_MONOTONIC, &agora);
    const char* t0 = std::getenv("JOGO_T0_NS");
    const char* arquivo = std::getenv("JOGO_TEMPO");
    if (!t0 || !arquivo)
        return;
    const long long ns =
        agora.tv_sec * 1000000000LL + agora.tv_nsec - std::strtoll(t0, nullptr, 10);
    if (std::FILE* f = std::fopen(arquivo, "w")) {
        (void)std::fprintf(f, "%lld\n", ns / 1000);
        (void)std::fclose(f);
    }
}
