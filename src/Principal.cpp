#include "Principal.h"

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
    if (!jogo.getbuffer())
        Falha("Could not create the back buffer: out of memory.");
    else if (Configura(jogador, IMAGEM_JOGADOR, X_JOGADOR) &&
             Configura(jogador2, IMAGEM_JOGADOR2, X_JOGADOR2))
        jogo.setjogadores(&jogador, &jogador2);
    imagens.Encerra();
}

bool Principal::Configura(Personagem& personagem, const char* imagem, int x) {
    const char* motivo = nullptr;
    bool lido = false;
    personagem.setimg(ImagensDoPreparo::Carrega(imagem, &motivo, &lido));
    if (!personagem.getimg()) {
        // The path is relative, so where it was looked for is half of what went wrong. The
        // installed game's launcher hands the game links in a scratch folder: then the file the
        // link leads to is what the player knows.
        std::error_code erro;
        const std::string pasta = std::filesystem::current_path(erro).string();
        std::error_code sem_link;
        std::filesystem::path link;
        if (std::filesystem::is_symlink(imagem, sem_link))
            link = std::filesystem::read_symlink(imagem, sem_link);
        if (!sem_link && link.is_relative() && !link.empty())
            link = std::filesystem::path(imagem).parent_path() / link;
        const std::string alvo = sem_link ? std::string() : link.string();
        // A file that was there but could not be taken gets a way to make one that can.
        const std::string nome = std::filesystem::path(imagem).filename().string();
        const std::string conselho =
            lido ? " The game reads BMP files, Windows or OS/2, of 1, 4, 8, 16, 24 or 32 bits a "
                   "pixel, plain or run-length encoded; ImageMagick, for one, makes one from any "
                   "picture with:\nconvert picture.png BMP3:" +
                       nome
                 : "";
        // What the library's own message buffer holds; a longer text is cut, as it would be.
        char texto[4096];
        if (!alvo.empty())
            static_cast<void>(std::snprintf(texto, sizeof texto,
                                            R"(Could not load the image "%s": %s.%s)", alvo.c_str(),
                                            motivo, conselho.c_str()));
        else
            static_cast<void>(std::snprintf(
                texto, sizeof texto, R"(Could not load the image "%s" from the folder "%s": %s.%s)",
                imagem, erro ? "(unknown)" : pasta.c_str(), motivo, conselho.c_str()));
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
