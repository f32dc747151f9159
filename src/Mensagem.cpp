#include "Mensagem.h"

#include "Constantes.h"

#include <allegro.h>

#if !defined(ALLEGRO_WINDOWS) && !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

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

std::string pasta_de(const std::string& caminho) {
    const std::size_t barra = caminho.find_last_of("/\\");
    return barra == std::string::npos ? "" : caminho.substr(0, barra);
}

std::string junta(const std::string& pasta, const std::string& nome) {
    return pasta.empty() ? nome : pasta + "/" + nome;
}

// A path as one word of a command the player pastes: for sh, in single quotes, each quote in it
// closed, escaped and opened again; for cmd and PowerShell, in double quotes, which both take as
// they stand unless the path holds what either would expand there ($ or ` for PowerShell, % for
// cmd): then in PowerShell's single quotes, a quote doubled. No Windows name holds a double quote.
bool so_powershell(const std::string& caminho) {
    return caminho.find_first_of("$`%") != std::string::npos;
}

std::string aspas(const std::string& palavra, Mensagem::Sistema sistema, bool powershell) {
    if (sistema == Mensagem::Sistema::Unix || powershell) {
        const std::string fecha = sistema == Mensagem::Sistema::Unix ? "'\\''" : "''";
        std::string escrita = "'";
        for (const char c : palavra)
            escrita += c == '\'' ? fecha : std::string(1, c);
        return escrita + "'";
    }
    return "\"" + palavra + "\"";
}

// ImageMagick reads a % in the name it writes, and in one it reads a frame of ([0]), as the start
// of a frame number (%d): %% is one.
std::string para_o_imagemagick(const std::string& caminho) {
    std::string escrito;
    for (const char c : caminho)
        escrito += c == '%' ? std::string("%%") : std::string(1, c);
    return escrito;
}

// A command on a line of its own, its words quoted; `caminhos` are what `partes` name as %1, %2.
class Comando {
public:
    Comando(Mensagem::Sistema sistema_dado, std::vector<std::string> caminhos_dados)
        : sistema(sistema_dado), caminhos(std::move(caminhos_dados)) {
        for (const std::string& c : caminhos)
            powershell = powershell || (sistema == Mensagem::Sistema::Windows && so_powershell(c));
    }

    std::string Linha(const std::string& programa, const std::vector<std::string>& partes) const {
        std::string linha = "\n  " + programa;
        for (const std::string& parte : partes) {
            linha += ' ';
            if (parte.size() == 2 && parte[0] == '%')
                linha += aspas(caminhos.at(static_cast<std::size_t>(parte[1] - '1')), sistema,
                               powershell);
            else if (parte.rfind("BMP:%", 0) == 0)
                linha += aspas("BMP:" + para_o_imagemagick(
                                            caminhos.at(static_cast<std::size_t>(parte[5] - '1'))),
                               sistema, powershell);
            else
                linha += parte;
        }
        return linha;
    }

    // Where the command is typed.
    std::string Onde() const {
        if (sistema == Mensagem::Sistema::Unix)
            return "in a terminal";
        return powershell ? "in PowerShell" : "in a Command Prompt or PowerShell";
    }

private:
    Mensagem::Sistema sistema;
    std::vector<std::string> caminhos;
    bool powershell = false;
};

const char* const BMPS = " The game reads BMP files, Windows or OS/2, of 1, 4, 8, 16, 24 or 32 "
                         "bits a pixel, plain or run-length encoded; any picture can be made one.";
const char* const SEU = "YOUR-PICTURE.png";

// Where ImageMagick comes from, and its command.
std::string imagemagick(Mensagem::Sistema sistema) {
    return sistema == Mensagem::Sistema::Windows
               ? "ImageMagick (from imagemagick.org; its installer puts magick on the PATH)"
               : "ImageMagick (Debian package imagemagick)";
}

std::string programa(Mensagem::Sistema sistema) {
    return sistema == Mensagem::Sistema::Windows ? "magick" : "convert";
}

// Paint writes no transparency; ImageMagick keeps a picture's own.
std::string paint(const std::string& nome, const std::string& pasta) {
    return "paint bright pink (red 255, green 0, blue 255) where the field should show through, "
           "and \"Save as\" a \"24-bit Bitmap\" named " +
           nome + " in the folder \"" + pasta + "\".";
}

// The advice for one refusal, and the command that follows it.
class Conselho {
public:
    Conselho(const Mensagem::Recusada& recusada, Mensagem::Sistema sistema_dado)
        : r(recusada), sistema(sistema_dado), windows(sistema == Mensagem::Sistema::Windows),
          arquivo(como_caminho(r.alvo.empty() ? junta(r.pasta, r.imagem) : r.alvo, sistema)),
          pasta(pasta_de(arquivo)), nome(nome_de(arquivo)), magick(imagemagick(sistema)),
          // Only a GIF's first frame: of an animation, ImageMagick would write a file for each.
          comando(sistema,
                  {r.motivo.gettipo() == Motivo::Tipo::Gif ? para_o_imagemagick(arquivo) + "[0]"
                                                           : arquivo,
                   arquivo}),
          seu(sistema, {SEU, arquivo}) {}

    std::string Texto() const {
        switch (r.motivo.getconselho()) {
        case Motivo::Conselho::Converter:
            return Converter();
        case Motivo::Conselho::Substituir:
            return Substituir();
        case Motivo::Conselho::Reduzir:
            return Reduzir();
        case Motivo::Conselho::Pasta:
            return Falta();
        case Motivo::Conselho::Permissao:
            return Permissao();
        case Motivo::Conselho::Nenhum:
            break;
        }
        return "";
    }

private:
    std::string Converter() const {
        using Tipo = Motivo::Tipo;
        std::string texto = BMPS;
        if (windows)
            texto += " Paint does it: open the picture, " + paint(nome, pasta);
        const std::string no_lugar =
            " It is made a BMP in its place, " + comando.Onde() + ", with " + magick;
        const std::string linha = comando.Linha(programa(sistema), {"%1", "BMP:%2"});
        if (r.motivo.gettipo() == Tipo::Jpeg)
            return texto +
                   " A JPEG picture has no transparency: all of it shows, with no field "
                   "through it, but where it is painted bright pink (red 255, green 0, "
                   "blue 255)." +
                   no_lugar + ":" + linha;
        if (r.motivo.gettipo() == Tipo::Png || r.motivo.gettipo() == Tipo::Gif)
            return texto + no_lugar + ", keeping its transparency:" + linha;
        return texto + no_lugar +
               ", which reads most BMP files; if it cannot read this one either, save the "
               "picture again as a 24-bit BMP from the program that made it:" +
               linha;
    }

    std::string Substituir() const {
        return " No tool reads the whole picture from it as drawn. Put a picture of yours in its "
               "place" +
               (windows ? ": Paint does it: open your picture, " + paint(nome, pasta) + " Or " +
                              seu.Onde() + ", with "
                        : " " + seu.Onde() + ", with ") +
               magick + ", naming your own file where this says " + SEU + ":" +
               seu.Linha(programa(sistema), {"%1", "BMP:%2"});
    }

    std::string Reduzir() const {
        const std::string lado = std::to_string(TAMANHO_PERSONAGEM);
        return " A character is " + lado + " x " + lado + " pixels." +
               (windows ? " Paint does it: open the picture, \"Resize\" it by pixels to at "
                          "most " +
                              lado + " by " + lado + ", " + paint(nome, pasta) + " Or"
                        : "") +
               " " + magick + " makes it that size in its place " + comando.Onde() +
               ", its shape kept, with its transparency and bright pink (which shows the field) "
               "around it; copy the file first to keep the large one:" +
               comando.Linha(programa(sistema), {"%1", "-resize", lado + "x" + lado, "-background",
                                                 windows ? "\"#ff00ff\"" : "'#ff00ff'", "-gravity",
                                                 "center", "-extent", lado + "x" + lado, "BMP:%2"});
    }

    // A missing file: the one in its folder misnamed, or where the game looks.
    std::string Falta() const {
        if (!r.parecidos.empty())
            return MalNomeada(r.parecidos.front());
        if (!r.pasta_existe && !r.alvo.empty())
            return ""; // a link to a folder that is gone: the link is what is wrong
        if (!r.pasta_existe)
            return windows ? " The game reads its pictures from the folder Arquivos\\Imagens "
                             "where it is started: start jogo.exe from the folder that holds it."
                           : " The game reads its pictures from the folder Arquivos/Imagens "
                             "where it is started: ./play.sh, and the installed jogo command, "
                             "start it in the right one.";
        return " To use a picture of your own, put it there as a BMP " + seu.Onde() + ", with " +
               magick + ", naming your own file where this says " + SEU + ":" +
               seu.Linha(programa(sistema), {"%1", "BMP:%2"});
    }

    std::string MalNomeada(const std::string& parecido) const {
        const std::string outro = como_caminho(junta(pasta, parecido), sistema);
        const Comando renomeia(sistema, {outro, arquivo});
        const bool mesmo_nome = parecido.size() == nome.size(); // in other capitals
        const std::string texto = " The folder holds \"" + parecido + "\"" +
                                  (windows && !mesmo_nome ? " (Explorer may show it as \"" + nome +
                                                                "\", hiding its last ending)"
                                                          : "") +
                                  ": the game reads only the name \"" + nome + "\"" +
                                  (mesmo_nome ? ", capitals as shown" : "") + ".";
        if (!mesmo_nome)
            return texto + " It is made a BMP of that name " + renomeia.Onde() + ", with " +
                   magick + ":" + renomeia.Linha(programa(sistema), {"%1", "BMP:%2"});
        // ren takes the new name alone.
        return texto + " Rename it " + renomeia.Onde() + ":" +
               (windows ? renomeia.Linha("ren", {"%1", aspas(nome, sistema, so_powershell(outro))})
                        : renomeia.Linha("mv", {"%1", "%2"}));
    }

    std::string Permissao() const {
        if (windows)
            return " To let the game read it: right-click the file, \"Properties\", "
                   "\"Security\", and give your user \"Read\".";
        return " To let yourself read it (and any folder on the way that you may not enter, with "
               "chmod u+rx), " +
               comando.Onde() + ":" + comando.Linha("chmod", {"u+r", "%2"});
    }

    const Mensagem::Recusada& r;
    const Mensagem::Sistema sistema;
    const bool windows;
    // The file itself, as the player's system writes it, and the folder it is in.
    const std::string arquivo;
    const std::string pasta;
    const std::string nome;
    const std::string magick;
    const Comando comando; // on the file itself
    const Comando seu;     // from the player's own picture to the file
};

} // namespace

std::string Mensagem::Recusa(const Recusada& recusada, Sistema sistema) {
    std::string texto = "Could not load the image \"";
    if (!recusada.alvo.empty())
        texto += como_caminho(recusada.alvo, sistema) + "\"";
    else
        texto += como_caminho(recusada.imagem, sistema) + "\" from the folder \"" +
                 (recusada.pasta.empty() ? "(unknown)" : como_caminho(recusada.pasta, sistema)) +
                 "\"";
    return texto + ": " + recusada.motivo.Texto() + "." + Conselho(recusada, sistema).Texto();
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
        if (coluna == 0 && texto.compare(i, 2, "  ") == 0) { // a command, whole
            const std::size_t fim = std::min(texto.find('\n', i), texto.size());
            resultado.append(texto, i, fim - i);
            coluna = fim - i;
            i = fim;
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
    // would be broken again. Both take the library's UTF-8.
    allegro_message("%s", texto.c_str());
#else
    // The library's X11 dialog is xmessage, given the text made ASCII: a folder such as
    // /home/joão would show as one that does not exist. So the game runs xmessage itself, as the
    // library does, but with the text as it is, and what xmessage needs to show UTF-8: a UTF-8
    // locale and its international resource. Without X, or when xmessage cannot run, the text
    // goes to standard output, as the library's would.
    std::string quebrado = Quebra(texto);
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) {
        static_cast<void>(std::fputs(quebrado.c_str(), stdout));
        return;
    }
    if (quebrado.empty() || quebrado.back() != '\n')
        quebrado += '\n'; // xmessage would take a text starting with '-' for an option
    static_cast<void>(std::fflush(stdout));
    // Set before the fork, as the child of a process with threads may only exec; the game ends
    // once the message is dismissed, and reads no locale itself.
    static_cast<void>(setenv("LC_ALL", "C.UTF-8", 1));
    const pid_t filho = fork();
    if (filho == 0) {
        execlp("xmessage", "xmessage", "-xrm", "*international: true", "-buttons", "OK:101",
               "-default", "OK", "-center", quebrado.c_str(), static_cast<char*>(nullptr));
        _exit(EXIT_FAILURE);
    }
    int estado = 0;
    if (filho < 0 || waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado) ||
        WEXITSTATUS(estado) != 101)
        static_cast<void>(std::fputs(quebrado.c_str(), stdout));
#endif
}
