// A character: one image at a position on the play field, moved by whole-pixel steps while its
// four direction keys are held. The movement rule lives here once; players only name their keys.
#ifndef PERSONAGEM_H
#define PERSONAGEM_H

#include "Constantes.h"

#include <allegro.h>

class Personagem {
public:
    // Library key codes for the four directions a character reads.
    struct Teclas {
        int cima;
        int baixo;
        int direita;
        int esquerda;
    };
    static constexpr Teclas SETAS{KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT};
    static constexpr Teclas WASD{KEY_W, KEY_S, KEY_D, KEY_A};

    Personagem();
    ~Personagem();
    Personagem(const Personagem&) = delete;
    Personagem& operator=(const Personagem&) = delete;

    virtual void Movimento();
    void Desenha();

    // Takes ownership of the new image and releases the one it replaces.
    void setimg(BITMAP* nova);
    BITMAP* getimg() const { return img; }
    void setbuffer(BITMAP* destino) { buffer = destino; }

    void setx(int valor) { x = valor; }
    void sety(int valor) { y = valor; }
    void seth(int valor) { h = valor; }
    void setl(int valor) { l = valor; }
    void setvx(int valor) { vx = valor; }
    void setvy(int valor) { vy = valor; }
    int getx() const { return x; }
    int gety() const { return y; }
    int geth() const { return h; }
    int getl() const { return l; }
    int getvx() const { return vx; }
    int getvy() const { return vy; }

protected:
    void Mover(const Teclas& teclas);

private:
    BITMAP* img;
    BITMAP* buffer = nullptr;
    int x = 350;
    int y = 250;
    int h = TAMANHO_PERSONAGEM;
    int l = TAMANHO_PERSONAGEM;
    int vx = 1;
    int vy = 1;
};

#endif // PERSONAGEM_H
