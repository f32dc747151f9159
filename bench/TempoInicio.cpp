// Start-up time: from starting a program in a private Xvfb to the return of its first blit to
// the screen, measured inside the program by a preloaded shim. The game beside a bare program of
// the same start-up calls and window; prints each run and the medians.
//
// tempo_inicio [RUNS [GAME BARE SHIM [EMULATOR...]]]: by default this build's three; or those
// named, of another architecture, run under the emulator command given (qemu-user, say).
#include "FatosDoJogo.h"
#include "Partida.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long agora_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Programas {
    std::string jogo = JOGO_EXECUTAVEL, nu = JOGO_INICIO_NU, shim = JOGO_SHIM;
    std::vector<std::string> emulador;
};

// One start of `executavel`; the microseconds to its first frame, or -1.
long long uma_vez(const Programas& programas, const std::string& executavel) {
    Partida::Opcoes o = opcoes_do_jogo();
    o.executavel = executavel;
    o.prefixo = programas.emulador;
    Partida p(o); // the server is up before the clock starts
    p.define("LD_PRELOAD", programas.shim);
    p.define("JOGO_TEMPO", p.pasta().caminho() + "/tempo.txt");
    p.define("JOGO_T0_NS", std::to_string(agora_ns()));
    p.inicia();
    long long us = -1;
    espera_ate([&] {
        const std::string t = p.le("tempo.txt");
        if (!t.empty() && t.back() == '\n')
            us = std::strtoll(t.c_str(), nullptr, 10);
        return us >= 0 || !p.jogo().vivo();
    });
    if (us < 0 || !p.acha_janela()) {
        (void)std::fprintf(stderr, "%s: no first frame; %s\n", executavel.c_str(),
                           p.relato().c_str());
        std::exit(1);
    }
    p.segura(XK_Escape);
    p.jogo().espera_fim();
    return us;
}

double mediana(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return static_cast<double>(v[v.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    const int vezes =
        argc > 1 ? std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 9;
    Programas programas;
    if (argc > 4) {
        programas.jogo = argv[2];
        programas.nu = argv[3];
        programas.shim = argv[4];
        programas.emulador.assign(argv + 5, argv + argc);
    } else if (argc > 2) {
        (void)std::fprintf(stderr, "usage: %s [RUNS [GAME BARE SHIM [EMULATOR...]]]\n", argv[0]);
        return 2;
    }
    std::vector<long long> jogo, nu;
    for (int i = 0; i < vezes; ++i) { // interleaved, so a slow moment hits both alike
        jogo.push_back(uma_vez(programas, programas.jogo));
        nu.push_back(uma_vez(programas, programas.nu));
        std::printf("run %d: game %.1f ms, bare program %.1f ms\n", i + 1,
                    static_cast<double>(jogo.back()) / 1000.0,
                    static_cast<double>(nu.back()) / 1000.0);
    }
    std::printf("exec to first blit to the screen, median of %d: game %.1f ms, bare program "
                "%.1f ms\n",
                vezes, mediana(jogo), mediana(nu));
    return 0;
}
