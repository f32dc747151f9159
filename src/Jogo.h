// The game screen: owns the back buffer each frame is composed in, and runs the frame loop that
// draws, shows and moves both players until Escape is held.
#ifndef JOGO_H
#define JOGO_H

#include <allegro.h>

class Jogador;
class Jogador2;

class Jogo {
public:
    Jogo();
    ~Jogo();
    Jogo(const Jogo&) = delete;
    Jogo& operator=(const Jogo&) = delete;

    void Iniciar();
    void Tela1();

    void setjogadores(Jogador* um, Jogador2* dois);
    // Null when the library could not create the buffer.
    BITMAP* getbuffer() const { return buffer; }

private:
    BITMAP* buffer;
    Jogador* jogador = nullptr;
    Jogador2* jogador2 = nullptr;
};

#endif // JOGO_H
