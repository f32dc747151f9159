#include "Personagem.h"

#include "Constantes.h"
#include "ImagensDoPreparo.h"

Personagem::Personagem() : img(ImagensDoPreparo::Carrega(IMAGEM_JOGADOR)) {}

// Owning the image here, rather than in each player, keeps a bare character from leaking it.
Personagem::~Personagem() {
    if (img)
        destroy_bitmap(img);
}

void Personagem::setimg(BITMAP* nova) {
    // Handed its own image, it keeps it: releasing it would leave the character drawing freed
    // memory.
    if (nova == img)
        return;
    if (img) // a default picture that failed to load is nothing to release
        destroy_bitmap(img);
    img = nova;
}

void Personagem::Desenha() {
    draw_sprite(buffer, img, x, y);
}

void Personagem::Movimento() {
    Mover(SETAS);
}

// The bound is tested before the step: with steps above one a character may pass an edge by
// less than a step, which is how the game has always moved.
void Personagem::Mover(const Teclas& teclas) {
    if (key[teclas.cima] && y > 0)
        y -= vy;
    if (key[teclas.baixo] && h + y < ALTURA_TELA)
        y += vy;
    if (key[teclas.direita] && l + x < LARGURA_TELA)
        x += vx;
    if (key[teclas.esquerda] && x > 0)
        x -= vx;
}
