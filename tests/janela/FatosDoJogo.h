// The game as the programs that drive it see it from outside: its window, where the players start
// and with which keys, and the fixture pictures they are given, with the colours that tell the
// two apart on screen. Written down once, here, for every one of those programs.
#ifndef FATOSDOJOGO_H
#define FATOSDOJOGO_H

#include "Bmp.h"
#include "Partida.h"

#include <X11/keysym.h>

#include <cstdint>
#include <map>
#include <string>

#ifndef JOGO_EXECUTAVEL
#error "JOGO_EXECUTAVEL must name the game's executable"
#endif

constexpr int LARGURA_JANELA = 800, ALTURA_JANELA = 600;
constexpr int LADO = 100; // of each character, in the fixtures and the game's own pictures
// Where a character stands at the right and bottom edges.
constexpr int BORDA_DIREITA = LARGURA_JANELA - LADO, BORDA_DE_BAIXO = ALTURA_JANELA - LADO;

inline Caixa em(int x, int y) {
    return {x, y, LADO, LADO};
}
inline const Caixa INICIO_UM = em(250, 250);
inline const Caixa INICIO_DOIS = em(450, 250);

struct Teclas {
    KeySym cima, baixo, direita, esquerda;
};
inline const Teclas SETAS{XK_Up, XK_Down, XK_Right, XK_Left};
inline const Teclas WASD{XK_w, XK_s, XK_d, XK_a};

// The fixture pictures: solid squares with a square pink hole, player one red, player two blue.
inline const Caixa FURO_UM{40, 40, 20, 20};
inline const Caixa FURO_DOIS{10, 10, 20, 20};

inline std::string bmp_personagem(bool dois) {
    const Caixa furo = dois ? FURO_DOIS : FURO_UM;
    Bmp b;
    b.largura = b.altura = LADO;
    for (int y = LADO - 1; y >= 0; --y) // rows run bottom-up
        for (int x = 0; x < LADO; ++x) {
            const bool buraco =
                x >= furo.x && x < furo.x + furo.l && y >= furo.y && y < furo.y + furo.h;
            // Stored blue, green, red.
            if (buraco)
                b.pixels += std::string("\xff\x00\xff", 3);
            else if (dois)
                b.pixels += std::string("\xe6\x14\x14", 3);
            else
                b.pixels += std::string("\x14\x14\xe6", 3);
        }
    return monta(b);
}

inline const char* const IMAGEM_UM = "Arquivos/Imagens/Objeto1.bmp";
inline const char* const IMAGEM_DOIS = "Arquivos/Imagens/Objeto2.bmp";

// What a pixel of the window shows, judged from its colour (with room for 16-bit rounding).
enum class Cor { Fundo, Um, Dois, Rosa, Outra };

inline Cor cor_de(std::uint32_t p) {
    const auto r = static_cast<int>(p >> 16 & 0xff), g = static_cast<int>(p >> 8 & 0xff),
               b = static_cast<int>(p & 0xff);
    if (r < 40 && g < 40 && b < 40)
        return Cor::Fundo;
    if (r > 180 && g < 60 && b > 180)
        return Cor::Rosa;
    if (r > 180 && g < 60 && b < 60)
        return Cor::Um;
    if (b > 180 && r < 60 && g < 60)
        return Cor::Dois;
    return Cor::Outra;
}
inline Cor cor(const Quadro& q, int x, int y) {
    return cor_de(q.pixel(x, y));
}
inline Caixa caixa(const Quadro& q, Cor c) {
    return q.caixa([c](std::uint32_t p) { return cor_de(p) == c; });
}
inline long conta(const Quadro& q, Cor c) {
    return q.conta([c](std::uint32_t p) { return cor_de(p) == c; });
}

// The game just built, in a window of its own size, with the fixture pictures or none.
inline Partida::Opcoes opcoes_do_jogo(bool fixtures = true) {
    Partida::Opcoes o;
    o.executavel = JOGO_EXECUTAVEL;
    o.classe = "allegro"; // the library's, for every window it opens
    o.largura = LARGURA_JANELA;
    o.altura = ALTURA_JANELA;
    if (fixtures)
        o.arquivos = {{IMAGEM_UM, bmp_personagem(false)}, {IMAGEM_DOIS, bmp_personagem(true)}};
    return o;
}

// How a 24-bit, bottom-up BMP file shows on the black background: pink is masked out. Enough for
// the game's own pictures.
struct Figura {
    int lado = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row from the top
};
inline Figura como_aparece(const std::string& bmp) {
    auto le = [&](std::size_t i, int bytes) {
        std::uint32_t v = 0;
        for (int k = bytes - 1; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(bmp.at(i + k));
        return v;
    };
    Figura f;
    const std::size_t inicio = le(10, 4);
    f.lado = static_cast<int>(le(18, 4));
    const std::size_t linha = (static_cast<std::size_t>(f.lado) * 3 + 3) / 4 * 4;
    f.rgb.resize(static_cast<std::size_t>(f.lado) * f.lado);
    for (int y = 0; y < f.lado; ++y)
        for (int x = 0; x < f.lado; ++x) {
            const std::size_t i = inicio + static_cast<std::size_t>(f.lado - 1 - y) * linha +
                                  static_cast<std::size_t>(x) * 3;
            const std::uint32_t rgb = le(i, 3); // stored blue, green, red
            f.rgb[static_cast<std::size_t>(y) * f.lado + x] = rgb == 0xff00ff ? 0 : rgb;
        }
    return f;
}

// Waits for a frame that shows the picture files `um` and `dois` pixel for pixel at the players'
// starting places.
inline bool mostra(Partida& p, const std::string& um, const std::string& dois,
                   std::chrono::milliseconds prazo = PRAZO) {
    const Figura figura_um = como_aparece(le_arquivo(um));
    const Figura figura_dois = como_aparece(le_arquivo(dois));
    auto mostra_em = [](const Quadro& q, const Figura& f, const Caixa& onde) {
        for (int y = 0; y < f.lado; ++y)
            for (int x = 0; x < f.lado; ++x)
                if (q.pixel(onde.x + x, onde.y + y) !=
                    f.rgb[static_cast<std::size_t>(y) * f.lado + x])
                    return false;
        return true;
    };
    return p.espera_quadro(
        [&](const Quadro& q) {
            return q.largura == LARGURA_JANELA && q.altura == ALTURA_JANELA &&
                   mostra_em(q, figura_um, INICIO_UM) && mostra_em(q, figura_dois, INICIO_DOIS);
        },
        prazo);
}

// The same for the pictures under `dados`, where the game would read them.
inline bool mostra_os_dois(Partida& p, const std::string& dados,
                           std::chrono::milliseconds prazo = PRAZO) {
    return mostra(p, dados + "/" + IMAGEM_UM, dados + "/" + IMAGEM_DOIS, prazo);
}

#endif // FATOSDOJOGO_H
