/*
 * Differs from Jogador only in the keys given to Mover.
 */
#include "Jogador2.h"

void Jogador2::Movimento() {
    Mover(WASD);
}
