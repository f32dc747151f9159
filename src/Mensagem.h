// What the game tells a player when it cannot start: the library's message box (a dialog, or
// standard output when there is none), with the text broken into lines a dialog shows whole.
#ifndef MENSAGEM_H
#define MENSAGEM_H

#include <cstddef>
#include <string>

class Mensagem {
public:
    static constexpr std::size_t LARGURA = 64;

    // Breaks `texto` at spaces into lines of at most `largura` characters; a word longer than
    // that gets a line of its own. Line ends already in the text are kept.
    static std::string Quebra(const std::string& texto, std::size_t largura = LARGURA);

    // Shows `texto`, broken into lines, never read as a format.
    static void Mostra(const std::string& texto);
};

#endif // MENSAGEM_H
