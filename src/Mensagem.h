// What the game tells a player when it cannot start: the library's message box. Under X11 that is
// xmessage (or standard output when there is none), which never wraps, so the text is broken
// into lines it shows whole; a Windows message box, and the page in a browser, wrap the text
// themselves.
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

    // Shows `texto`, never read as a format; broken into lines under X11.
    static void Mostra(const std::string& texto);
};

#endif // MENSAGEM_H
