// Player one as the seam that ends the frame loop: it counts the passes and holds Escape once
// the chosen number is done, so the real loop can be run for an exact number of passes.
#ifndef JOGADORCONTADO_H
#define JOGADORCONTADO_H

#include "Jogador.h"

class JogadorContado : public Jogador {
public:
    explicit JogadorContado(int limite) : limite(limite) {}
    void Movimento() override {
        Jogador::Movimento();
        if (++passagens == limite)
            key[KEY_ESC] = 1;
    }
    int passagens = 0;

private:
    int limite;
};

#endif // JOGADORCONTADO_H
