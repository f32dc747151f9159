#include "Jogo.h"

#include "Constantes.h"
#include "Jogador.h"
#include "Jogador2.h"

Jogo::Jogo() : buffer(create_bitmap(LARGURA_TELA, ALTURA_TELA)) {
    if (buffer)
        clear_bitmap(buffer);
}

Jogo::~Jogo() {
    if (buffer)
        destroy_bitmap(buffer);
}

void Jogo::setjogadores(Jogador* um, Jogador2* dois) {
    jogador = um;
    jogador2 = dois;
}

void Jogo::Iniciar() {
    Tela1();
}

// Unpaced on purpose: each pass shows the frame, then moves, so a frame always shows the
// positions from before its own pass's move.
void Jogo::Tela1() {
    while (!key[KEY_ESC]) {
        jogador->Desenha();
        jogador2->Desenha();
        blit(buffer, screen, 0, 0, 0, 0, LARGURA_TELA, ALTURA_TELA);
        jogador->Movimento();
        jogador2->Movimento();
        clear_bitmap(buffer);
    }
}
