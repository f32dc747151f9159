/*
 * Hands the arrow keys to the inherited Mover, which applies bounds.
 */
#include "Jogador.h"

void Jogador::Movimento() {
    Mover(SETAS);
}
