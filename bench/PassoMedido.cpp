// One pass of the frame loop, timed with no benchmark library, so that the same source measures
// it natively and compiled to wasm (run under node, whose engine is Chromium's): the real loop,
// Jogo::Iniciar, run for an exact number of passes on memory bitmaps, with the two real pictures
// at 32 bits. Prints the fastest of the repetitions, in microseconds per pass:
//   passo_medido [REPETITIONS]
#include "ArquivoBmp.h"
#include "Constantes.h"
#include "Jogador2.h"
#include "JogadorContado.h"
#include "Jogo.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int PASSAGENS = 500; // per repetition

BITMAP* imagem(const char* nome) {
    const std::string caminho = std::string(JOGO_IMAGENS) + "/" + nome;
    Motivo motivo;
    BITMAP* b = ArquivoBmp::Carrega(caminho.c_str(), &motivo);
    if (!b) {
        static_cast<void>(std::fprintf(stderr, "%s: %s\n", caminho.c_str(), motivo.Texto()));
        std::exit(1);
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    const long pedidas = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 15;
    const int repeticoes = static_cast<int>(std::clamp(pedidas, 1L, 1000L));
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    set_color_depth(32);
    BITMAP* tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    screen = tela;
    double melhor = 1e30;
    {
        Jogo jogo;
        JogadorContado um(PASSAGENS);
        Jogador2 dois;
        um.setimg(imagem("Objeto1.bmp"));
        dois.setimg(imagem("Objeto2.bmp"));
        um.setbuffer(jogo.getbuffer());
        dois.setbuffer(jogo.getbuffer());
        um.setx(250);
        dois.setx(450);
        jogo.setjogadores(&um, &dois);
        for (int i = 0; i < repeticoes; ++i) {
            um.passagens = 0;
            key[KEY_ESC] = 0;
            const auto inicio = std::chrono::steady_clock::now();
            jogo.Iniciar();
            const std::chrono::duration<double, std::micro> gasto =
                std::chrono::steady_clock::now() - inicio;
            melhor = std::min(melhor, gasto.count() / PASSAGENS);
        }
        key[KEY_ESC] = 0;
    }
    screen = nullptr;
    destroy_bitmap(tela);
    std::printf("%.1f\n", melhor);
    return 0;
}
