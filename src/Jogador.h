// Player one: a character driven by the arrow keys.
#ifndef JOGADOR_H
#define JOGADOR_H

#include "Personagem.h"

class Jogador : public Personagem {
public:
    void Movimento() override;
};

#endif // JOGADOR_H
