/*
 * Checks how the characters move, draw and own their pictures, without running the game loop.
 * Movement is a table of starting states crossed with the three classes: keys are set in the
 * global key array, Movimento is called once, and the new position is compared. Drawing goes to a
 * small bitmap that is read back pixel by pixel at two colour depths. Ownership is checked through
 * a shared record of freed bitmaps, which each check empties before it counts.
 */
#include "Ambiente.h"
#include "Jogador.h"
#include "Jogador2.h"
#include "Personagem.h"

#include "Interceptacao.h"

#include <initializer_list>
#include <ostream>
#include <vector>

namespace {

using interceptacao::liberados;
using interceptacao::vezes_liberado;

// The order matters: codigo uses these values as indexes into its list of key codes.
enum Direcao { Cima, Baixo, Direita, Esquerda };
// These values index the array of characters in the movement test and the class names in
// nome_do_caso, so all three must keep the same order.
enum Classe { Base, Um, Dois };

struct Caso {
    // It becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nome;
    std::vector<Direcao> teclas;
    int x, y, l, h, vx, vy;
    int esperado_x, esperado_y;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// A move is allowed by the position before it and then takes the whole step: 695 + 100 is under
// 800, so a step of 7 ends at 702, past the edge. Opposite keys act in turn, up before down and
// right before left, each seeing the other's result. At y = 500 up gives 499, which lets down
// return to 500; at y = 0 up is refused and down gives 1.
const Caso casos[] = {
    {"parado", {}, 250, 250, 100, 100, 1, 1, 250, 250},
    {"cima", {Cima}, 250, 250, 100, 100, 1, 1, 250, 249},
    {"baixo", {Baixo}, 250, 250, 100, 100, 1, 1, 250, 251},
    {"direita", {Direita}, 250, 250, 100, 100, 1, 1, 251, 250},
    {"esquerda", {Esquerda}, 250, 250, 100, 100, 1, 1, 249, 250},
    {"diagonal", {Cima, Direita}, 250, 250, 100, 100, 1, 1, 251, 249},
    {"topo", {Cima}, 250, 0, 100, 100, 1, 1, 250, 0},
    {"fundo", {Baixo}, 250, 500, 100, 100, 1, 1, 250, 500},
    {"quase_fundo", {Baixo}, 250, 499, 100, 100, 1, 1, 250, 500},
    {"borda_direita", {Direita}, 700, 250, 100, 100, 1, 1, 700, 250},
    {"borda_esquerda", {Esquerda}, 0, 250, 100, 100, 1, 1, 0, 250},
    {"cima_baixo_no_topo", {Cima, Baixo}, 250, 0, 100, 100, 1, 1, 250, 1},
    {"cima_baixo_no_meio", {Cima, Baixo}, 250, 250, 100, 100, 1, 1, 250, 250},
    {"cima_baixo_no_fundo", {Cima, Baixo}, 250, 500, 100, 100, 1, 1, 250, 500},
    {"lados_na_direita", {Direita, Esquerda}, 700, 250, 100, 100, 1, 1, 699, 250},
    {"lados_no_meio", {Direita, Esquerda}, 250, 250, 100, 100, 1, 1, 250, 250},
    {"lados_na_esquerda", {Direita, Esquerda}, 0, 250, 100, 100, 1, 1, 0, 250},
    {"largura_propria", {Direita}, 749, 250, 50, 30, 1, 1, 750, 250},
    {"altura_propria", {Baixo}, 250, 570, 50, 30, 1, 1, 250, 570},
    {"passo_grande_passa_do_topo", {Cima}, 250, 3, 100, 100, 7, 7, 250, -4},
    {"passo_grande_passa_da_direita", {Direita}, 695, 250, 100, 100, 7, 7, 702, 250},
    {"passos_distintos", {Baixo, Esquerda}, 250, 250, 100, 100, 3, 5, 247, 255},
    // Each direction takes its own axis's step, and only that one.
    {"cima_com_passo_proprio", {Cima}, 250, 250, 100, 100, 2, 7, 250, 243},
    {"baixo_com_passo_proprio", {Baixo}, 250, 250, 100, 100, 2, 7, 250, 257},
    {"direita_com_passo_proprio", {Direita}, 250, 250, 100, 100, 7, 2, 257, 250},
    {"esquerda_com_passo_proprio", {Esquerda}, 250, 250, 100, 100, 7, 2, 243, 250},
};

// The base class answers to the arrows, as player one does; only player two has W, A, S and D.
int codigo(Classe classe, Direcao d) {
    const Personagem::Teclas& t = classe == Dois ? Personagem::WASD : Personagem::SETAS;
    const int codigos[] = {t.cima, t.baixo, t.direita, t.esquerda};
    return codigos[d];
}

class Movimento : public testing::TestWithParam<std::tuple<Classe, Caso>> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        solta_teclas();
    }
    void TearDown() override { solta_teclas(); }
};

TEST_P(Movimento, SegueARegraComAsTeclasDaClasse) {
    const auto& [classe, caso] = GetParam();
    Personagem base;
    Jogador um;
    Jogador2 dois;
    Personagem* todos[] = {&base, &um, &dois};
    Personagem& p = *todos[classe];
    p.setx(caso.x);
    p.sety(caso.y);
    p.setl(caso.l);
    p.seth(caso.h);
    p.setvx(caso.vx);
    p.setvy(caso.vy);
    // All the keys are held before the single call, so a diagonal or an opposite pair is handled
    // in one pass.
    for (Direcao d : caso.teclas)
        key[codigo(classe, d)] = 1;

    p.Movimento();

    EXPECT_EQ(p.getx(), caso.esperado_x);
    EXPECT_EQ(p.gety(), caso.esperado_y);
}

std::string nome_do_caso(const testing::TestParamInfo<Movimento::ParamType>& info) {
    const char* classes[] = {"Personagem", "Jogador", "Jogador2"};
    return std::string(classes[std::get<0>(info.param)]) + "_" + std::get<1>(info.param).nome;
}

INSTANTIATE_TEST_SUITE_P(Tabela, Movimento,
                         testing::Combine(testing::Values(Base, Um, Dois),
                                          testing::ValuesIn(casos)),
                         nome_do_caso);

TEST(MovimentoTeclas, CadaJogadorIgnoraAsTeclasDoOutro) {
    inicia_biblioteca();
    for (int tecla : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_W, KEY_A, KEY_S, KEY_D}) {
        solta_teclas();
        key[tecla] = 1;
        // New players for each key start again at (350, 250), so any difference from that point
        // comes from this key alone.
        Jogador um;
        Jogador2 dois;
        um.Movimento();
        dois.Movimento();
        const bool seta =
            tecla == KEY_UP || tecla == KEY_DOWN || tecla == KEY_LEFT || tecla == KEY_RIGHT;
        const bool um_moveu = um.getx() != 350 || um.gety() != 250;
        const bool dois_moveu = dois.getx() != 350 || dois.gety() != 250;
        EXPECT_EQ(um_moveu, seta) << "key " << tecla;
        EXPECT_EQ(dois_moveu, !seta) << "key " << tecla;
    }
    solta_teclas();
}

TEST(MovimentoTeclas, OsDoisMovemNaMesmaPassagem) {
    inicia_biblioteca();
    solta_teclas();
    key[KEY_LEFT] = key[KEY_S] = 1;
    Jogador um;
    Jogador2 dois;
    um.Movimento();
    dois.Movimento();
    EXPECT_EQ(um.getx(), 349);
    EXPECT_EQ(dois.gety(), 251);
    solta_teclas();
}

class Desenho : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        set_color_depth(GetParam());
    }
    void TearDown() override { set_color_depth(32); }
};

// Pink pixels leave the buffer as it was; the rest of the picture lands at its own size, however
// large the character says it is, and what falls outside the buffer is clipped away.
TEST_P(Desenho, MascaraTamanhoProprioERecorte) {
    const int fundo = makecol(0, 128, 0);
    const int cor = makecol(200, 40, 40);
    Bitmap buffer(create_bitmap(60, 40));
    clear_to_color(buffer.bmp, fundo);
    Personagem p;
    p.setimg(cria_imagem(10, 10, cor, 3, 3, 4));
    p.setbuffer(buffer.bmp);
    // The size is set to 100 on purpose, against a picture of 10 x 10: a drawing stretched to the
    // character's size would fail the checks below.
    p.setl(100);
    p.seth(100);
    p.setx(20);
    p.sety(10);

    p.Desenha();

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // Drawn at (20, 10), the picture covers columns 20 to 29 and rows 10 to 19. Its hole
            // starts 3 pixels in and is 4 wide, so it covers columns 23 to 26 and rows 13 to 16.
            const bool dentro = x >= 20 && x < 30 && y >= 10 && y < 20;
            const bool furo = x >= 23 && x < 27 && y >= 13 && y < 17;
            ASSERT_EQ(getpixel(buffer.bmp, x, y), dentro && !furo ? cor : fundo)
                << "at " << x << "," << y;
        }

    clear_to_color(buffer.bmp, fundo);
    // At (-5, 35) only the picture's columns 5 to 9 and rows 0 to 4 fall inside the buffer. The
    // hole spans 3 to 6 both ways, so columns 5 and 6 of rows 3 and 4 stay unpainted.
    p.setx(-5);
    p.sety(35);
    p.Desenha();
    int pintados = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            pintados += getpixel(buffer.bmp, x, y) == cor;
    // A 5 x 5 corner stays inside; four of its pixels belong to the hole.
    EXPECT_EQ(pintados, 5 * 5 - 4);
    EXPECT_EQ(getpixel(buffer.bmp, 0, 35), cor);
    EXPECT_EQ(getpixel(buffer.bmp, 4, 39), cor);
    EXPECT_EQ(getpixel(buffer.bmp, 5, 35), fundo);
    // This is the picture's pixel (5, 4), inside the hole.
    EXPECT_EQ(getpixel(buffer.bmp, 0, 39), fundo);
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Desenho, testing::Values(16, 32));

TEST(Imagem, CadaImagemELiberadaUmaVez) {
    inicia_biblioteca();
    BITMAP* primeira = create_bitmap(4, 4);
    BITMAP* segunda = create_bitmap(4, 4);
    // Emptied after the bitmaps are created, since a new one may reuse the address of one freed
    // earlier and would then start with a count above zero.
    liberados.clear();
    {
        // The inner block makes the destructor run before the final counts. Replacing a picture
        // frees the old one at once, and the destructor frees the one still held.
        Jogador um;
        um.setimg(primeira);
        um.setimg(segunda);
        EXPECT_EQ(vezes_liberado(primeira), 1);
        EXPECT_EQ(vezes_liberado(segunda), 0);
        EXPECT_EQ(um.getimg(), segunda);
    }
    EXPECT_EQ(vezes_liberado(primeira), 1);
    EXPECT_EQ(vezes_liberado(segunda), 1);

    BITMAP* terceira = create_bitmap(4, 4);
    liberados.clear();
    {
        Jogador2 dois;
        dois.setimg(terceira);
        // Freeing the old picture without comparing the pointers would leave the character holding
        // freed memory here, and its destructor would free it again.
        dois.setimg(terceira);
        EXPECT_EQ(vezes_liberado(terceira), 0) << "handing back its own image keeps it";
        EXPECT_EQ(dois.getimg(), terceira);
    }
    EXPECT_EQ(vezes_liberado(terceira), 1);
}

} // namespace
