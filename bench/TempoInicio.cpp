// Start-up time: from starting the game until its first frame with both characters is on the
// screen of a private Xvfb. Prints each run and the median.
#include "Partida.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int vezes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        Partida p; // the server starts before the clock does
        const auto inicio = Relogio::now();
        p.inicia();
        const bool viu = p.acha_janela() && p.espera_quadro([](const Quadro& q) {
            return q.caixa(Cor::Um) == Caixa{250, 250, 100, 100} &&
                   q.caixa(Cor::Dois) == Caixa{450, 250, 100, 100};
        });
        const std::chrono::duration<double, std::milli> passou = Relogio::now() - inicio;
        if (!viu) {
            std::fprintf(stderr, "run %d: no first frame; the game said: %s\n", i + 1,
                         p.saida().c_str());
            return 1;
        }
        ms.push_back(passou.count());
        std::printf("run %d: %.1f ms\n", i + 1, passou.count());
        p.segura(XK_Escape);
        p.jogo().espera_fim();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to first frame, median of %d: %.1f ms\n", vezes, ms[ms.size() / 2]);
    return 0;
}
