#include "Principal.h"

#include "ArquivoBmp.h"
#include "Constantes.h"

#include <cstdio>

Principal::Principal() {
    Executar();
}

void Principal::Executar() {
    Inicializar();
    if (saida == 0)
        jogo.Iniciar();
}

void Principal::Inicializar() {
    if (!jogo.getbuffer()) {
        Falha("Could not create the back buffer: out of memory.");
        return;
    }
    if (!Configura(jogador, IMAGEM_JOGADOR, 250) || !Configura(jogador2, IMAGEM_JOGADOR2, 450))
        return;
    jogo.setjogadores(&jogador, &jogador2);
}

bool Principal::Configura(Personagem& personagem, const char* imagem, int x) {
    const char* motivo = nullptr;
    personagem.setimg(ArquivoBmp::Carrega(imagem, &motivo));
    if (!personagem.getimg()) {
        char texto[512];
        std::snprintf(texto, sizeof texto, "Could not load the image \"%s\": %s.", imagem, motivo);
        Falha(texto);
        return false;
    }
    personagem.setbuffer(jogo.getbuffer());
    personagem.seth(TAMANHO_PERSONAGEM);
    personagem.setl(TAMANHO_PERSONAGEM);
    personagem.setx(x);
    personagem.sety(250);
    personagem.setvx(1);
    personagem.setvy(1);
    return true;
}

void Principal::Falha(const char* texto) {
    allegro_message("%s", texto);
    saida = -1;
}
