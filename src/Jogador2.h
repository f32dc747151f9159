// Player two: a character driven by W, A, S and D.
#ifndef JOGADOR2_H
#define JOGADOR2_H

#include "Personagem.h"

class Jogador2 : public Personagem {
public:
    void Movimento() override;
};

#endif // JOGADOR2_H
