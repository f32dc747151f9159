#include "Mensagem.h"

#include <allegro.h>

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
