#include "Principal.h"

#include "ArquivoBmp.h"
#include "Constantes.h"
#include "Mensagem.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Where each match starts: side by side, a character's width apart, one pixel a pass.
constexpr int X_JOGADOR = 250;
constexpr int X_JOGADOR2 = 450;
constexpr int Y_INICIAL = 250;
constexpr int PASSO = 1;

} // namespace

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
    if (!Configura(jogador, IMAGEM_JOGADOR, X_JOGADOR) ||
        !Configura(jogador2, IMAGEM_JOGADOR2, X_JOGADOR2))
        return;
    jogo.setjogadores(&jogador, &jogador2);
}

bool Principal::Configura(Personagem& personagem, const char* imagem, int x) {
    const char* motivo = nullptr;
    personagem.setimg(ArquivoBmp::Carrega(imagem, &motivo));
    if (!personagem.getimg()) {
        // The path is relative, so where it was looked for is half of what went wrong.
        std::error_code erro;
        const std::string pasta = std::filesystem::current_path(erro).string();
        char texto[4096]; // what the library's own message buffer holds
        std::snprintf(texto, sizeof texto,
                      "Could not load the image \"%s\" from the folder \"%s\": %s.", imagem,
                      erro ? "(unknown)" : pasta.c_str(), motivo);
        Falha(texto);
        return false;
    }
    personagem.setbuffer(jogo.getbuffer());
    personagem.seth(TAMANHO_PERSONAGEM);
    personagem.setl(TAMANHO_PERSONAGEM);
    personagem.setx(x);
    personagem.sety(Y_INICIAL);
    personagem.setvx(PASSO);
    personagem.setvy(PASSO);
    return true;
}

void Principal::Falha(const char* texto) {
    Mensagem::Mostra(texto);
    saida = -1;
}
