#include "Mensagem.h"

#include "Constantes.h"

#include <allegro.h>

namespace {

// A path as the player's system writes it: its own separator, and one between two names however
// many the game's names or a link held. A Windows network path keeps the two it starts with.
std::string como_caminho(const std::string& caminho, Mensagem::Sistema sistema) {
    const bool windows = sistema == Mensagem::Sistema::Windows;
    const char barra = windows ? '\\' : '/';
    std::string escrito;
    for (const char c : caminho) {
        if (c != '/' && !(windows && c == '\\'))
            escrito += c;
        else if (escrito.empty() || escrito.back() != barra || (windows && escrito.size() == 1))
            escrito += barra;
    }
    return escrito;
}

std::string nome_de(const std::string& caminho) {
    const std::size_t barra = caminho.find_last_of("/\\");
    return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// Paint writes no transparency; ImageMagick keeps a picture's own. A command goes on a line of
// its own, so that the dialog never breaks it.
std::string conselho(const Mensagem::Recusada& r, Mensagem::Sistema sistema) {
    const bool windows = sistema == Mensagem::Sistema::Windows;
    const std::string nome = nome_de(r.imagem); // short, so that a command fits on its line
    const std::string lado = std::to_string(TAMANHO_PERSONAGEM);
    const std::string magick = windows ? "magick" : "convert";
    const std::string rosa = "paint bright pink (red 255, green 0, blue 255) where the field "
                             "should show through, and \"Save as\" a \"24-bit Bitmap\" named " +
                             nome + ".";
    // After Paint's steps on Windows, or alone.
    const std::string imagemagick = windows ? " ImageMagick does it too, keeping the picture's "
                                              "transparency, with:\n"
                                            : " ImageMagick does it, keeping the picture's "
                                              "transparency, with:\n";
    using Conselho = Motivo::Conselho;
    Conselho qual = r.motivo.getconselho();
    if (qual == Conselho::Pasta && !r.alvo.empty())
        qual = Conselho::Nenhum; // a link that leads nowhere: the link is what is wrong
    switch (qual) {
    case Conselho::Converter:
    case Conselho::Substituir:
        return " The game reads BMP files, Windows or OS/2, of 1, 4, 8, 16, 24 or 32 bits a "
               "pixel, plain or run-length encoded; any picture can be made one." +
               (windows ? " Paint does it: open the picture, " + rosa : "") + imagemagick + magick +
               " picture.png " + nome;
    case Conselho::Reduzir:
        return " A character is " + lado + " x " + lado + " pixels; make the picture that size." +
               (windows ? " Paint does it: open the picture, \"Resize\" it by pixels to at "
                          "most " +
                              lado + " by " + lado + ", " + rosa
                        : "") +
               imagemagick + magick + " picture.png -resize " + lado + "x" + lado + " " + nome;
    case Conselho::Pasta:
        return windows ? " The game reads its pictures from the folder it is started in; the "
                         "Start-menu shortcut starts it in the right one."
                       : " The game reads its pictures from the folder it is started in: start "
                         "it in the one that holds Arquivos/Imagens, as ./play.sh and the "
                         "installed jogo command do.";
    case Conselho::Permissao:
    case Conselho::Nenhum:
        break;
    }
    return "";
}

} // namespace

std::string Mensagem::Recusa(const Recusada& recusada, Sistema sistema) {
    std::string texto = "Could not load the image \"";
    if (!recusada.alvo.empty())
        texto += como_caminho(recusada.alvo, sistema) + "\"";
    else
        texto += como_caminho(recusada.imagem, sistema) + "\" from the folder \"" +
                 (recusada.pasta.empty() ? "(unknown)" : como_caminho(recusada.pasta, sistema)) +
                 "\"";
    return texto + ": " + recusada.motivo.Texto() + "." + conselho(recusada, sistema);
}

std::string Mensagem::Quebra(const std::string& texto, std::size_t largura) {
    std::string resultado;
    std::size_t coluna = 0, i = 0;
    while (i < texto.size()) {
        if (texto[i] == '\n') {
            resultado += '\n';
            coluna = 0;
            ++i;
            continue;
        }
        if (texto[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t fim = texto.find_first_of(" \n", i);
        if (fim == std::string::npos)
            fim = texto.size();
        const std::size_t palavra = fim - i;
        if (coluna > 0 && coluna + 1 + palavra > largura) {
            resultado += '\n';
            coluna = 0;
        } else if (coluna > 0) {
            resultado += ' ';
            ++coluna;
        }
        resultado.append(texto, i, palavra);
        coluna += palavra;
        i = fim;
    }
    return resultado;
}

void Mensagem::Mostra(const std::string& texto) {
#if defined(ALLEGRO_WINDOWS) || defined(__EMSCRIPTEN__)
    // A message box, or the page in a browser, wraps the text to its own width: lines broken here
    // would be broken again.
    allegro_message("%s", texto.c_str());
#else
    allegro_message("%s", Quebra(texto).c_str());
#endif
}
