// The match: owns the game screen and both players, and its construction runs the whole match.
#ifndef PRINCIPAL_H
#define PRINCIPAL_H

#include "ImagensDoPreparo.h"
#include "Jogador.h"
#include "Jogador2.h"
#include "Jogo.h"

#include <string>

class Principal {
public:
    Principal();
    ~Principal() = default;
    Principal(const Principal&) = delete;
    Principal& operator=(const Principal&) = delete;

    void Executar();
    void Inicializar();

    // The process's exit status once the match is over: 0 after Escape, -1 when the match
    // could not be set up (the reason has already been shown).
    int getsaida() const { return saida; }
    const Jogador& getjogador() const { return jogador; }
    const Jogador2& getjogador2() const { return jogador2; }

private:
    bool Configura(Personagem& personagem, const char* imagem, int x);
    void Falha(const std::string& texto);

    // First, so that it is open while the players load their default pictures, and closed by
    // the end of Inicializar: nothing it kept outlives the set-up.
    ImagensDoPreparo imagens;
    Jogo jogo;
    Jogador jogador;
    Jogador2 jogador2;
    int saida = 0;
};

#endif // PRINCIPAL_H
