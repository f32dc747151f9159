// Harness for the window tests: a private Xvfb, a program started in a scratch directory with
// the files it is given, real key events through XTEST, and its window's pixels read back. It
// knows nothing of the game (FatosDoJogo.h does). Everything it starts it also ends, whether or
// not the test passed.
#ifndef PARTIDA_H
#define PARTIDA_H

#include "Pasta.h"

#include <X11/Xlib.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Relogio = std::chrono::steady_clock;
constexpr std::chrono::seconds PRAZO{30};

// Polls `condicao` until it holds or the deadline passes.
bool espera_ate(const std::function<bool()>& condicao, std::chrono::milliseconds prazo = PRAZO);

struct Caixa {
    int x = 0, y = 0, l = 0, h = 0;
    bool operator==(const Caixa& o) const { return x == o.x && y == o.y && l == o.l && h == o.h; }
};
std::string texto(const Caixa& c);

// One capture of a window.
struct Quadro {
    int largura = 0, altura = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row from the top
    std::uint32_t pixel(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * largura + x];
    }
    // The smallest box holding every pixel whose colour `e` accepts; l == 0 when there is none.
    template <class Predicado> Caixa caixa(Predicado e) const {
        int x0 = largura, y0 = altura, x1 = -1, y1 = -1;
        for (int y = 0; y < altura; ++y)
            for (int x = 0; x < largura; ++x)
                if (e(pixel(x, y))) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0)
            return {};
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    template <class Predicado> long conta(Predicado e) const {
        return std::count_if(rgb.begin(), rgb.end(), e);
    }
};

std::string le_arquivo(const std::string& caminho); // empty when it cannot be read

// The viewable top-level windows of class `classe`.
std::vector<Window> janelas_da_classe(Display* dpy, const std::string& classe);

// The most memory process `pid` has held (`campo` "VmHWM"), or holds now ("VmRSS"), in KiB,
// from the kernel's own count; -1 once it is gone.
long memoria_kib(pid_t pid, const char* campo);

class Processo {
public:
    // Started with SIGINT and SIGTERM at their defaults, as a terminal starts it, but for the
    // signals in `ignorados`.
    Processo(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& pasta, const std::string& saida,
             const std::vector<int>& ignorados = {});
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;
    // The raw wait status once the process has ended, or nothing by the deadline.
    std::optional<int> espera_fim(std::chrono::milliseconds prazo = PRAZO);
    bool vivo();
    pid_t pid() const { return id; }

private:
    pid_t id;
    std::optional<int> status;
};

struct ModoDoServidor {
    bool sem_memoria_compartilhada = false; // without MIT-SHM, as a remote display is
    bool reinicia = false; // resets when its last client leaves, as xvfb-run's does
    std::string display;   // ":N" it must take; empty: the first one free
};

class Servidor {
public:
    explicit Servidor(int profundidade, const ModoDoServidor& modo = {});
    ~Servidor();
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;
    const std::string& nome() const { return display; }

private:
    pid_t id = -1;
    std::string display;
};

class Partida {
public:
    struct Opcoes {
        int profundidade = 24; // of the server's screen; 0: no server of its own
        std::map<std::string, std::string> arquivos; // written into the scratch directory
        bool xmessage_que_espera = false; // a stand-in dialog that holds until `fecha_mensagem`
        std::map<std::string, std::string> env;
        std::vector<std::string> prefixo; // runs the program under this command (valgrind, say)
        std::string executavel;           // what to start
        std::string classe;               // the X class of its window
        int largura = 0, altura = 0;      // the size of its window, which its dialogs are not
        // The signals it is started with ignored.
        std::vector<int> sinais_ignorados;
        ModoDoServidor servidor;
    };
    explicit Partida(Opcoes opcoes);
    ~Partida();
    Partida(const Partida&) = delete;
    Partida& operator=(const Partida&) = delete;

    Pasta& pasta() { return dir; }
    Processo& jogo() { return *processo; }
    void define(const std::string& nome, const std::string& valor) { opcoes.env[nome] = valor; }
    void executa(const std::string& executavel) { opcoes.executavel = executavel; }
    void inicia(); // starts the program

    // Waits for the window, then gives it the keyboard focus. Gives up at once when the program
    // has already ended: `relato` then says how.
    bool acha_janela(std::chrono::milliseconds prazo = PRAZO);
    Window janela() const { return win; }
    std::string classe_da_janela() const; // its WM_CLASS's class, as docks match it
    // Waits for a message box of the program's own (a window of its class, not of its window's
    // size), then presses Return on it, as a player dismisses it.
    bool fecha_caixa_de_mensagem(std::chrono::milliseconds prazo = PRAZO);
    Quadro captura();

    void segura(KeySym tecla); // throws for a key the server's keyboard does not have
    void solta(KeySym tecla);
    void solta_todas();
    void pede_fechar();

    // Waits until the frame on screen satisfies `condicao`, or the program ends; the last frame
    // seen is kept.
    bool espera_quadro(const std::function<bool(const Quadro&)>& condicao,
                       std::chrono::milliseconds prazo = PRAZO);
    const Quadro& ultimo() const { return visto; }

    std::string le(const std::string& relativo) const;          // a file of the scratch directory
    std::string saida() const { return le("saida.txt"); }       // its stdout and stderr
    std::string mensagem() const { return le("mensagem.txt"); } // what the dialog was given
    // Whether the program still runs or how it ended, what it printed, and valgrind's log if any.
    std::string relato();
    bool mensagem_aberta() const;
    void fecha_mensagem();

private:
    bool acabou() { return processo && !processo->vivo(); } // started, and already ended
    Opcoes opcoes;
    Pasta dir;
    std::optional<Servidor> servidor;
    Display* dpy = nullptr;
    Window win = 0;
    std::vector<KeyCode> seguradas;
    std::optional<Processo> processo;
    Quadro visto;
};

#endif // PARTIDA_H
