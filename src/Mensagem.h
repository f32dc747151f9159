// What the game tells a player when it cannot start: the library's message box. Under X11 that is
// xmessage (or standard output when there is none), which never wraps, so the text is broken
// into lines it shows whole; a Windows message box, and the page in a browser, wrap the text
// themselves.
#ifndef MENSAGEM_H
#define MENSAGEM_H

#include "Motivo.h"

#include <cstddef>
#include <string>
#include <vector>

class Mensagem {
public:
    static constexpr std::size_t LARGURA = 64;

    // Players of each system get their own paths, tools and ways of starting the game.
    enum class Sistema { Unix, Windows };
#ifdef _WIN32
    static constexpr Sistema ESTE = Sistema::Windows;
#else
    static constexpr Sistema ESTE = Sistema::Unix;
#endif

    // A picture the game would not take. Paths are UTF-8.
    struct Recusada {
        std::string imagem; // as the game asked for it, relative to `pasta`
        std::string pasta;  // where it was looked for, absolute; empty when that is unknown
        std::string alvo;   // the file that links in its place lead to, absolute; then named alone
        Motivo motivo;      // what is wrong with it, and so what the player can do
        // For a missing file: the names in its folder that are it misnamed (another case,
        // another ending after its own), and whether that folder is there at all.
        std::vector<std::string> parecidos = {};
        bool pasta_existe = true;
    };

    // The whole message for `recusada`, as a player of `sistema` should read it. Every command
    // in it is on a line of its own, indented by two spaces, and works pasted as it stands from
    // any folder: absolute paths, quoted for sh, or for cmd and PowerShell.
    static std::string Recusa(const Recusada& recusada, Sistema sistema = ESTE);

    // Breaks `texto` at spaces into lines of at most `largura` characters; a word longer than
    // that gets a line of its own. Line ends already in the text are kept, and a line that starts
    // with two spaces, a command, is kept whole.
    static std::string Quebra(const std::string& texto, std::size_t largura = LARGURA);

    // Shows `texto`, never read as a format; broken into lines under X11.
    static void Mostra(const std::string& texto);
};

#endif // MENSAGEM_H
