// Harness for the window tests: a private Xvfb, the real game started in a scratch directory with
// fixture images of its own, real key events through XTEST, and the window's pixels read back.
// Everything it starts it also ends, whether or not the test passed.
#ifndef PARTIDA_H
#define PARTIDA_H

#include <X11/Xlib.h>

#include <sys/types.h>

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

// What a pixel of the window shows, judged from its colour (with room for 16-bit rounding).
enum class Cor { Fundo, Um, Dois, Rosa, Outra };

struct Caixa {
    int x = 0, y = 0, l = 0, h = 0;
    bool operator==(const Caixa& o) const { return x == o.x && y == o.y && l == o.l && h == o.h; }
};
std::string texto(const Caixa& c);

struct Quadro {
    int largura = 0, altura = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB
    Cor cor(int x, int y) const;
    Caixa caixa(Cor c) const; // l == 0 when the colour is absent
    long conta(Cor c) const;
};

// How a 24-bit, bottom-up BMP file shows on the black background: pink is masked out. Enough for
// the game's own pictures.
struct Figura {
    int lado = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row from the top
};
Figura como_aparece(const std::string& bmp);

std::string le_arquivo(const std::string& caminho); // empty when it cannot be read

// A directory removed with everything in it when the object ends.
class Pasta {
public:
    Pasta();
    ~Pasta();
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;
    const std::string& caminho() const { return raiz; }
    void grava(const std::string& relativo, const std::string& conteudo, bool executavel = false);

private:
    std::string raiz;
};

// The fixture pictures: solid 100 x 100 squares with a pink hole, player one red with its hole at
// (40, 40), player two blue with its hole at (10, 10), both holes 20 x 20.
std::string bmp_personagem(bool dois);

class Processo {
public:
    Processo(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& pasta, const std::string& saida);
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

class Servidor {
public:
    explicit Servidor(int profundidade);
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
        int profundidade = 24;
        bool imagens = true;
        bool xmessage_que_espera = false; // a stand-in dialog that holds until `fecha_mensagem`
        std::map<std::string, std::string> env;
        std::vector<std::string> prefixo; // runs the game under this command (valgrind, say)
        std::string executavel;           // what to start; empty: the game just built
        std::string classe = "allegro";   // the X class of the game's window (Wine: "jogo.exe")
    };
    explicit Partida(const Opcoes& opcoes);
    Partida() : Partida(Opcoes{}) {}
    ~Partida();
    Partida(const Partida&) = delete;
    Partida& operator=(const Partida&) = delete;

    Pasta& pasta() { return dir; }
    Processo& jogo() { return *processo; }
    void define(const std::string& nome, const std::string& valor) { opcoes.env[nome] = valor; }
    void executa(const std::string& executavel) { opcoes.executavel = executavel; }
    void inicia(); // starts the game

    // Waits for the window, then gives it the keyboard focus. Gives up at once when the game
    // has already ended: `relato` then says how.
    bool acha_janela(std::chrono::milliseconds prazo = PRAZO);
    Window janela() const { return win; }
    // Waits for a message box of the game's own (a window of its class other than the game's),
    // then presses Return on it, as a player dismisses it.
    bool fecha_caixa_de_mensagem(std::chrono::milliseconds prazo = PRAZO);
    Quadro captura();

    void segura(KeySym tecla);
    void solta(KeySym tecla);
    void solta_todas();
    void pede_fechar();

    // Waits until the frame on screen satisfies `condicao`, or the game ends; the last frame seen
    // is kept.
    bool espera_quadro(const std::function<bool(const Quadro&)>& condicao,
                       std::chrono::milliseconds prazo = PRAZO);
    const Quadro& ultimo() const { return visto; }
    // Waits for a frame that shows the pictures under `dados`/Arquivos/Imagens pixel for pixel at
    // both players' starting places.
    bool mostra_os_dois(const std::string& dados, std::chrono::milliseconds prazo = PRAZO);
    // The same with each player's picture file named.
    bool mostra(const std::string& um, const std::string& dois,
                std::chrono::milliseconds prazo = PRAZO);

    std::string le(const std::string& relativo) const;          // a file of the scratch directory
    std::string saida() const { return le("saida.txt"); }       // the game's stdout and stderr
    std::string mensagem() const { return le("mensagem.txt"); } // what the dialog was given
    // Whether the game still runs or how it ended, what it printed, and valgrind's log if any.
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
