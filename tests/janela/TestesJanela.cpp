// The built game as a player meets it: a real X server, real key events, pixels read back.
// GoogleTest first: Xlib's macros (Bool, None) would otherwise rewrite parts of it.
#include <gtest/gtest.h>

#include "Partida.h"

#include "Bmp.h"

#include <X11/keysym.h>

#include <filesystem>

#include <sys/wait.h>

namespace {

const Caixa INICIO_UM{250, 250, 100, 100};
const Caixa INICIO_DOIS{450, 250, 100, 100};

struct Teclas {
    KeySym cima, baixo, direita, esquerda;
};
const Teclas SETAS{XK_Up, XK_Down, XK_Right, XK_Left};
const Teclas WASD{XK_w, XK_s, XK_d, XK_a};

Caixa em(int x, int y) {
    return {x, y, 100, 100};
}

::testing::AssertionResult saiu_com(std::optional<int> status, int esperado) {
    if (!status)
        return ::testing::AssertionFailure() << "the game did not end in time";
    if (WIFSIGNALED(*status))
        return ::testing::AssertionFailure() << "the game died of signal " << WTERMSIG(*status);
    if (WEXITSTATUS(*status) != esperado)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
    return ::testing::AssertionSuccess();
}

class Base : public testing::Test {
protected:
    // Starts the game and waits for its first frame with both characters at their places.
    void comeca(Partida& p) {
        p.inicia();
        ASSERT_TRUE(p.acha_janela()) << "no game window appeared; the game said: " << p.saida();
        ASSERT_TRUE(p.espera_quadro([](const Quadro& q) {
            return q.caixa(Cor::Um) == INICIO_UM && q.caixa(Cor::Dois) == INICIO_DOIS;
        })) << "seen: one at "
            << texto(p.ultimo().caixa(Cor::Um)) << ", two at "
            << texto(p.ultimo().caixa(Cor::Dois));
    }

    void termina(Partida& p) {
        p.solta_todas();
        p.segura(XK_Escape);
        EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 0)) << p.saida();
    }

    // Waits until player `cor` is shown whole at `onde`.
    static ::testing::AssertionResult chega(Partida& p, Cor cor, Caixa onde) {
        if (p.espera_quadro([&](const Quadro& q) { return q.caixa(cor) == onde; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "expected " << texto(onde) << ", last seen " << texto(p.ultimo().caixa(cor));
    }
};

class Janela : public Base, public testing::WithParamInterface<int> {
protected:
    Partida::Opcoes opcoes() {
        Partida::Opcoes o;
        o.profundidade = GetParam();
        return o;
    }
};

TEST_P(Janela, AbreEmOitocentosPorSeiscentosComOsDoisEmSeusLugares) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    const Quadro& q = p.ultimo();
    EXPECT_EQ(q.largura, 800);
    EXPECT_EQ(q.altura, 600);
    EXPECT_EQ(q.cor(299, 299), Cor::Fundo) << "player one's hole shows the background";
    EXPECT_EQ(q.cor(470, 270), Cor::Fundo) << "player two's hole shows the background";
    EXPECT_EQ(q.conta(Cor::Rosa), 0) << "the mask colour is never shown";
    EXPECT_EQ(q.conta(Cor::Fundo), 800 * 600 - 2 * (100 * 100 - 20 * 20));
    termina(p);
}

TEST_P(Janela, CadaJogadorSoComSuasTeclasEOsDoisAoMesmoTempo) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    p.segura(XK_Right);
    EXPECT_TRUE(chega(p, Cor::Um, em(700, 250)));
    EXPECT_EQ(p.ultimo().caixa(Cor::Dois), INICIO_DOIS) << "arrow keys moved player two";
    p.solta(XK_Right);

    p.segura(XK_a);
    EXPECT_TRUE(chega(p, Cor::Dois, em(0, 250)));
    EXPECT_EQ(p.ultimo().caixa(Cor::Um), em(700, 250)) << "W, A, S, D moved player one";
    p.solta(XK_a);

    p.segura(XK_Up);
    p.segura(XK_s);
    EXPECT_TRUE(p.espera_quadro([](const Quadro& q) {
        return q.caixa(Cor::Um) == em(700, 0) && q.caixa(Cor::Dois) == em(0, 500);
    })) << "one at "
        << texto(p.ultimo().caixa(Cor::Um)) << ", two at " << texto(p.ultimo().caixa(Cor::Dois));
    termina(p);
}

// Each edge of the window stops the player, the two keys of an axis held together land where the
// rule says, and the player then stays put: the other player crossing the window vertically is
// the clock that proves hundreds of passes went by. Neither crosses the other's column.
class Bordas : public Base, public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(Bordas, ParaNasBordasEComAsDuasTeclasDeUmEixo) {
    const auto [profundidade, dois] = GetParam();
    Partida::Opcoes opcoes;
    opcoes.profundidade = profundidade;
    Partida p(opcoes);
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    const Teclas& t = dois ? WASD : SETAS;
    const Teclas& o = dois ? SETAS : WASD;
    const Cor cor = dois ? Cor::Dois : Cor::Um;
    const Cor outra = dois ? Cor::Um : Cor::Dois;
    const int outro_x = (dois ? INICIO_UM : INICIO_DOIS).x;
    const int y0 = 250;
    bool relogio_no_topo = false;
    auto fica = [&](Caixa onde) {
        relogio_no_topo = !relogio_no_topo;
        const KeySym k = relogio_no_topo ? o.cima : o.baixo;
        p.segura(k);
        EXPECT_TRUE(chega(p, outra, em(outro_x, relogio_no_topo ? 0 : 500)));
        p.solta(k);
        EXPECT_EQ(p.ultimo().caixa(cor), onde) << "moved while the clock ran";
    };

    p.segura(t.esquerda);
    EXPECT_TRUE(chega(p, cor, em(0, y0)));
    fica(em(0, y0));
    p.segura(t.direita);
    fica(em(0, y0));
    p.solta(t.esquerda);
    EXPECT_TRUE(chega(p, cor, em(700, y0)));
    fica(em(700, y0));
    p.segura(t.esquerda);
    EXPECT_TRUE(chega(p, cor, em(699, y0)));
    fica(em(699, y0));
    // Both stay held: letting go of one before the other would move the player again.

    p.segura(t.cima);
    EXPECT_TRUE(chega(p, cor, em(699, 0)));
    fica(em(699, 0));
    p.segura(t.baixo);
    EXPECT_TRUE(chega(p, cor, em(699, 1)));
    fica(em(699, 1));
    p.solta(t.cima);
    EXPECT_TRUE(chega(p, cor, em(699, 500)));
    fica(em(699, 500));
    p.segura(t.cima);
    fica(em(699, 500));
    termina(p);
}

TEST_P(Janela, JogadorDoisFicaPorCimaOndeSeSobrepoem) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    p.segura(XK_Right);
    p.segura(XK_d);
    // Both at (700, 250): player two whole, player one only through player two's hole.
    EXPECT_TRUE(p.espera_quadro([](const Quadro& q) {
        return q.caixa(Cor::Dois) == em(700, 250) && q.caixa(Cor::Um) == Caixa{710, 260, 20, 20};
    })) << "one at "
        << texto(p.ultimo().caixa(Cor::Um)) << ", two at " << texto(p.ultimo().caixa(Cor::Dois));
    EXPECT_EQ(p.ultimo().conta(Cor::Um), 20 * 20);
    termina(p);
}

TEST_P(Janela, PedidoDeFecharNaoTerminaAPartida) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    p.pede_fechar();
    // The key events come after the request, so once they move the player it has been handled.
    p.segura(XK_Left);
    EXPECT_TRUE(chega(p, Cor::Um, em(0, 250)));
    EXPECT_TRUE(p.jogo().vivo()) << "the close request ended the game";
    termina(p);
}

TEST_P(Janela, FalhaDoModoGraficoMostraOErroESai255) {
    Partida::Opcoes o = opcoes();
    o.imagens = false; // it must fail before it looks for them
    Partida p(o);
    p.pasta().grava("cfg/allegro.cfg", "[system]\nsystem = NONE\n");
    p.define("ALLEGRO", p.pasta().caminho() + "/cfg");
    p.inicia();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255));
    EXPECT_EQ(p.saida(), "Unable to find a suitable graphics driver");
}

INSTANTIATE_TEST_SUITE_P(Profundidade, Janela, testing::Values(24, 16));
std::string nome_bordas(const testing::TestParamInfo<Bordas::ParamType>& info) {
    return std::to_string(std::get<0>(info.param)) + "bits_" +
           (std::get<1>(info.param) ? "jogador2" : "jogador");
}
INSTANTIATE_TEST_SUITE_P(Profundidade, Bordas,
                         testing::Combine(testing::Values(24, 16), testing::Values(false, true)),
                         nome_bordas);

} // namespace

namespace {

// Pictures the game must refuse, each with the words its message has to carry.
struct ImagemRuim {
    const char* nome;
    const char* arquivo; // which one is bad
    const char* motivo;
    std::string conteudo; // empty: the file is missing
    bool pasta = false;   // a directory in its place
};

void PrintTo(const ImagemRuim& r, std::ostream* os) {
    *os << r.nome;
}

// A header that promises this size and depth, over a character's worth of pixels.
std::string bmp_com(std::int64_t largura, std::int64_t altura, std::uint32_t bits) {
    Bmp b;
    b.largura = largura;
    b.altura = altura;
    b.bits = bits;
    b.pixels.assign(100 * 100 * 3, '\x01');
    return monta(b);
}

const ImagemRuim ruins[] = {
    {"falta", "Objeto1.bmp", "No such file or directory", ""},
    {"pasta", "Objeto2.bmp", "it is not a regular file", "", true},
    {"texto", "Objeto2.bmp", "it is not a BMP file", "not a picture\n"},
    {"largura_gigante", "Objeto1.bmp", "between 1 and 16384", bmp_com(1u << 30, 4, 24)},
    {"sete_bits", "Objeto2.bmp", "colour depth", bmp_com(100, 100, 7)},
};

class Recusa : public Base, public testing::WithParamInterface<ImagemRuim> {};

// The message dialog holds the window open, so the test can see that nothing was drawn before
// the game gave up.
TEST_P(Recusa, ImagemRuimMostraMensagemComOCaminhoNadaDesenhadoESai255) {
    const ImagemRuim& r = GetParam();
    Partida::Opcoes o;
    o.xmessage_que_espera = true;
    Partida p(o);
    const std::string caminho = std::string("Arquivos/Imagens/") + r.arquivo;
    std::filesystem::remove(p.pasta().caminho() + "/" + caminho);
    if (r.pasta)
        std::filesystem::create_directories(p.pasta().caminho() + "/" + caminho);
    else if (!r.conteudo.empty())
        p.pasta().grava(caminho, r.conteudo);
    p.inicia();

    ASSERT_TRUE(espera_ate([&] { return p.mensagem_aberta() || !p.jogo().vivo(); }))
        << "no message appeared";
    ASSERT_TRUE(p.acha_janela());
    const Quadro q = p.captura();
    EXPECT_EQ(q.conta(Cor::Fundo), 800L * 600) << "something was drawn";
    const std::string mensagem = p.mensagem();
    EXPECT_NE(mensagem.find(std::string("Arquivos//Imagens//") + r.arquivo), std::string::npos)
        << mensagem;
    EXPECT_NE(mensagem.find(r.motivo), std::string::npos) << mensagem;
    p.fecha_mensagem();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255)) << p.saida();
}

INSTANTIATE_TEST_SUITE_P(Imagens, Recusa, testing::ValuesIn(ruins),
                         [](const testing::TestParamInfo<ImagemRuim>& info) {
                             return std::string(info.param.nome);
                         });

TEST(SemDisplay, BibliotecaQueNaoIniciaDizPorQueESai255) {
    for (const char* display : {"", ":4321"}) {
        SCOPED_TRACE(*display ? display : "DISPLAY unset");
        Partida::Opcoes o;
        o.profundidade = 0; // no server of our own
        if (*display)
            o.env["DISPLAY"] = display;
        Partida p(o);
        p.inicia();
        EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255)) << p.saida();
        EXPECT_EQ(p.saida(), "Could not start the Allegro library: is an X display available?\n");
    }
}

} // namespace
