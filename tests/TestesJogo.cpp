/*
 * Runs the real game loop with a memory bitmap in place of the screen and checks which frames it
 * showed. Iniciar returns only once Escape is held, so the test's own player one counts the passes
 * and sets that key from inside the loop. The fixture swaps the global screen and puts it back,
 * and releases the global keys around each test, which then wires both players to the game's
 * buffer before starting it. Every test runs at 16 and at 32 bits a pixel.
 */
#include "Ambiente.h"
#include "Constantes.h"
#include "Jogador.h"
#include "Jogador2.h"
#include "Jogo.h"

#include <vector>

namespace {

struct Retangulo {
    int x, y, l, h;
    bool operator==(const Retangulo& o) const {
        return x == o.x && y == o.y && l == o.l && h == o.h;
    }
};

// The box around every pixel of one colour; l == 0 when there is none.
Retangulo caixa(BITMAP* b, int cor) {
    // The bounds start inside out, so the first match sets all four. They are inclusive, hence the
    // + 1 below: columns 250 to 349 give 349 - 250 + 1 = 100.
    int x0 = b->w, y0 = b->h, x1 = -1, y1 = -1;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            if (getpixel(b, x, y) == cor) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? Retangulo{0, 0, 0, 0} : Retangulo{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Player one as the loop's seam: counts the passes, notes where the screen showed it just
// before it moves, and holds Escape once the chosen number of passes is done.
class JogadorDeTeste : public Jogador {
public:
    JogadorDeTeste(int passagens, int cor) : limite(passagens), cor(cor) {}
    void Movimento() override {
        vistos.push_back(caixa(screen, cor));
        antes.push_back({getx(), gety(), 0, 0});
        Jogador::Movimento();
        // The count rises before the comparison, so a limit of 5 sets Escape during the fifth
        // pass. A limit below 1 is never met.
        if (++passagens == limite)
            key[KEY_ESC] = 1;
    }
    int passagens = 0;
    std::vector<Retangulo> vistos;
    std::vector<Retangulo> antes;

private:
    int limite;
    int cor;
};

class Laco : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        // The depth must be set before create_bitmap and makecol, which both follow it; colours
        // made at another depth would not equal what getpixel returns.
        set_color_depth(GetParam());
        solta_teclas();
        tela_original = screen;
        tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        screen = tela;
        cor1 = makecol(220, 30, 30);
        cor2 = makecol(30, 30, 220);
    }
    void TearDown() override {
        // The global goes back before the bitmap is destroyed, so it never points at freed memory.
        screen = tela_original;
        destroy_bitmap(tela);
        solta_teclas();
        set_color_depth(32);
    }

    void prepara(Jogo& jogo, JogadorDeTeste& um, Jogador2& dois, int x1, int x2) const {
        // The last three numbers place the square hole: columns and rows 40 to 59 in player one,
        // 10 to 29 in player two.
        um.setimg(cria_imagem(100, 100, cor1, 40, 40, 20));
        dois.setimg(cria_imagem(100, 100, cor2, 10, 10, 20));
        for (Personagem* p : {static_cast<Personagem*>(&um), static_cast<Personagem*>(&dois)})
            p->setbuffer(jogo.getbuffer());
        um.setx(x1);
        dois.setx(x2);
        jogo.setjogadores(&um, &dois);
    }

    BITMAP* tela_original = nullptr;
    BITMAP* tela = nullptr;
    int cor1 = 0;
    int cor2 = 0;
};

TEST_P(Laco, CadaQuadroMostraAsPosicoesDeAntesDoMovimento) {
    Jogo jogo;
    JogadorDeTeste um(5, cor1);
    Jogador2 dois;
    prepara(jogo, um, dois, 250, 450);
    key[KEY_RIGHT] = 1;
    key[KEY_S] = 1;

    jogo.Iniciar();

    // A different count ends the test here, because the loop below indexes five entries.
    ASSERT_EQ(um.passagens, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(um.antes[i].x, 250 + i);
        EXPECT_EQ(um.vistos[i], (Retangulo{250 + i, 250, 100, 100})) << "pass " << i;
    }
    // The last frame shown is the one drawn before the fifth move.
    EXPECT_EQ(caixa(screen, cor1), (Retangulo{254, 250, 100, 100}));
    EXPECT_EQ(caixa(screen, cor2), (Retangulo{450, 254, 100, 100}));
    // The fifth move came after the last frame, so both players stand one step ahead of what the
    // screen shows.
    EXPECT_EQ(um.getx(), 255);
    EXPECT_EQ(dois.gety(), 255);
    EXPECT_EQ(getpixel(screen, 250 + 4 + 45, 295), 0) << "the pink hole shows the background";
}

TEST_P(Laco, JogadorDoisFicaPorCimaEOBufferTerminaLimpo) {
    Jogo jogo;
    JogadorDeTeste um(1, cor1);
    Jogador2 dois;
    prepara(jogo, um, dois, 300, 300);

    jogo.Iniciar();

    // Where both are solid, player two; through either one's hole, the other.
    EXPECT_EQ(getpixel(screen, 300 + 70, 250 + 70), cor2);
    EXPECT_EQ(getpixel(screen, 300 + 15, 250 + 15), cor1);
    EXPECT_EQ(getpixel(screen, 300 + 45, 250 + 45), cor2);
    BITMAP* buffer = jogo.getbuffer();
    for (int y = 0; y < ALTURA_TELA; ++y)
        for (int x = 0; x < LARGURA_TELA; ++x)
            ASSERT_EQ(getpixel(buffer, x, y), 0) << "at " << x << "," << y;
}

TEST_P(Laco, EscapeJaSeguradoNaoDesenhaNada) {
    const int marca = makecol(10, 200, 10);
    clear_to_color(screen, marca);
    Jogo jogo;
    // The limit of 100 is never reached here; it only ends the loop if a held Escape fails to.
    JogadorDeTeste um(100, cor1);
    Jogador2 dois;
    prepara(jogo, um, dois, 250, 450);
    key[KEY_ESC] = 1;

    jogo.Iniciar();

    EXPECT_EQ(um.passagens, 0);
    EXPECT_EQ(caixa(screen, marca), (Retangulo{0, 0, LARGURA_TELA, ALTURA_TELA}));
    EXPECT_EQ(caixa(screen, cor1).l, 0);
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Laco, testing::Values(16, 32));

} // namespace
