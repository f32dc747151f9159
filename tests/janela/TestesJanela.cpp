// The built game as a player meets it: a real X server, real key events, pixels read back.
// GoogleTest first: Xlib's macros (Bool, None) would otherwise rewrite parts of it.
#include <gtest/gtest.h>

#include "Partida.h"
#include "Roteiros.h"

#include "Bmp.h"

#include <X11/keysym.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Janela : public testing::TestWithParam<int> {
protected:
    static Partida::Opcoes opcoes(bool fixtures = true) {
        Partida::Opcoes o = opcoes_do_jogo(fixtures);
        o.profundidade = GetParam();
        return o;
    }
};

// The middle of a fixture's hole, for the character standing at `onde`.
std::pair<int, int> meio_do_furo(const Caixa& onde, const Caixa& furo) {
    return {onde.x + furo.x + furo.l / 2, onde.y + furo.y + furo.h / 2};
}

TEST_P(Janela, AbreEmOitocentosPorSeiscentosComOsDoisEmSeusLugares) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    const Quadro& q = p.ultimo();
    EXPECT_EQ(q.largura, 800);
    EXPECT_EQ(q.altura, 600);
    const auto [x1, y1] = meio_do_furo(INICIO_UM, FURO_UM);
    EXPECT_EQ(cor(q, x1, y1), Cor::Fundo) << "player one's hole shows the background";
    const auto [x2, y2] = meio_do_furo(INICIO_DOIS, FURO_DOIS);
    EXPECT_EQ(cor(q, x2, y2), Cor::Fundo) << "player two's hole shows the background";
    EXPECT_EQ(conta(q, Cor::Rosa), 0) << "the mask colour is never shown";
    EXPECT_EQ(conta(q, Cor::Fundo), 800 * 600 - (LADO * LADO - FURO_UM.l * FURO_UM.h) -
                                        (LADO * LADO - FURO_DOIS.l * FURO_DOIS.h));
    termina(p);
}

TEST_P(Janela, CadaJogadorSoComSuasTeclasEOsDoisAoMesmoTempo) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    cada_jogador_so_com_suas_teclas(p);
    termina(p);
}

// Each edge of the window stops the player, the two keys of an axis held together land where the
// rule says, and the player then stays put: the other player crossing the window vertically is
// the clock that proves hundreds of passes went by. Neither crosses the other's column.
class Bordas : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(Bordas, ParaNasBordasEComAsDuasTeclasDeUmEixo) {
    const auto [profundidade, dois] = GetParam();
    Partida::Opcoes opcoes = opcoes_do_jogo();
    opcoes.profundidade = profundidade;
    Partida p(opcoes);
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    const Teclas& t = dois ? WASD : SETAS;
    const Teclas& o = dois ? SETAS : WASD;
    const Cor cor = dois ? Cor::Dois : Cor::Um;
    const Cor outra = dois ? Cor::Um : Cor::Dois;
    const int outro_x = (dois ? INICIO_UM : INICIO_DOIS).x;
    const int y0 = (dois ? INICIO_DOIS : INICIO_UM).y;
    bool relogio_no_topo = false;
    auto fica = [&](Caixa onde) {
        relogio_no_topo = !relogio_no_topo;
        const KeySym k = relogio_no_topo ? o.cima : o.baixo;
        p.segura(k);
        EXPECT_TRUE(chega(p, outra, em(outro_x, relogio_no_topo ? 0 : BORDA_DE_BAIXO)));
        p.solta(k);
        EXPECT_EQ(caixa(p.ultimo(), cor), onde) << "moved while the clock ran";
    };

    p.segura(t.esquerda);
    EXPECT_TRUE(chega(p, cor, em(0, y0)));
    fica(em(0, y0));
    p.segura(t.direita);
    fica(em(0, y0));
    p.solta(t.esquerda);
    EXPECT_TRUE(chega(p, cor, em(BORDA_DIREITA, y0)));
    fica(em(BORDA_DIREITA, y0));
    p.segura(t.esquerda);
    const int x = BORDA_DIREITA - 1;
    EXPECT_TRUE(chega(p, cor, em(x, y0)));
    fica(em(x, y0));
    // Both stay held: letting go of one before the other would move the player again.

    p.segura(t.cima);
    EXPECT_TRUE(chega(p, cor, em(x, 0)));
    fica(em(x, 0));
    p.segura(t.baixo);
    EXPECT_TRUE(chega(p, cor, em(x, 1)));
    fica(em(x, 1));
    p.solta(t.cima);
    EXPECT_TRUE(chega(p, cor, em(x, BORDA_DE_BAIXO)));
    fica(em(x, BORDA_DE_BAIXO));
    p.segura(t.cima);
    fica(em(x, BORDA_DE_BAIXO));
    termina(p);
}

TEST_P(Janela, JogadorDoisFicaPorCimaOndeSeSobrepoem) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    p.segura(SETAS.direita);
    p.segura(WASD.direita);
    // Both at the right edge: player two whole, player one only through player two's hole.
    const Caixa onde = em(BORDA_DIREITA, INICIO_UM.y);
    const Caixa furo{onde.x + FURO_DOIS.x, onde.y + FURO_DOIS.y, FURO_DOIS.l, FURO_DOIS.h};
    EXPECT_TRUE(chegam(p, furo, onde));
    EXPECT_EQ(conta(p.ultimo(), Cor::Um), furo.l * furo.h);
    termina(p);
}

TEST_P(Janela, PedidoDeFecharNaoTerminaAPartida) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    p.pede_fechar();
    // The key events come after the request, so once they move the player it has been handled.
    p.segura(XK_Left);
    EXPECT_TRUE(chega(p, Cor::Um, em(0, INICIO_UM.y)));
    EXPECT_TRUE(p.jogo().vivo()) << "the close request ended the game";
    termina(p);
}

// Only Escape ends the match. Every letter, digit and other key held at once, the players' own
// among them (so both stand still), then some of the players' let go: both players must walk to
// their corners, which they can do only once every press before has been read.
TEST_P(Janela, OutrasTeclasNaoTerminamAPartida) {
    Partida p(opcoes());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    std::vector<KeySym> teclas;
    for (KeySym k = XK_a; k <= XK_z; ++k)
        teclas.push_back(k);
    for (KeySym k = XK_0; k <= XK_9; ++k)
        teclas.push_back(k);
    for (KeySym k = XK_F1; k <= XK_F12; ++k)
        teclas.push_back(k);
    // Not Alt or End: Control, Alt and End together are the library's emergency exit.
    for (KeySym k :
         {XK_space, XK_Return, XK_Tab, XK_BackSpace, XK_Shift_L, XK_Control_L, XK_Home, XK_Insert,
          XK_Delete, XK_Prior, XK_Next, XK_KP_Enter, XK_minus, XK_comma, XK_period})
        teclas.push_back(k);
    for (KeySym k : {SETAS.cima, SETAS.baixo, SETAS.direita, SETAS.esquerda})
        teclas.push_back(k);
    for (KeySym k : teclas)
        p.segura(k);
    p.solta(SETAS.baixo);
    p.solta(SETAS.esquerda);
    p.solta(WASD.cima);
    p.solta(WASD.direita);
    EXPECT_TRUE(chegam(p, em(BORDA_DIREITA, 0), em(0, BORDA_DE_BAIXO)));
    EXPECT_TRUE(p.jogo().vivo()) << p.relato();
    termina(p);
}

// Ctrl+C in the terminal, a plain termination and Ctrl+Alt+End (the library's emergency exit,
// which sends the game SIGTERM) end the game by that very signal, as its parent reports them
// (130, 143), and not by an abort or a crash on its way out. That came in about one run in five,
// so the soak runs this test ten times over.
TEST(Sinais, CtrlCTerminarECtrlAltEndAcabamPeloProprioSinal) {
    const struct {
        const char* nome;
        int sinal;
        bool teclas; // held in the window, rather than sent
    } casos[] = {
        {"Ctrl+C", SIGINT, false}, {"SIGTERM", SIGTERM, false}, {"Ctrl+Alt+End", SIGTERM, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Partida p(opcoes_do_jogo());
        ASSERT_NO_FATAL_FAILURE(comeca(p));
        if (c.teclas)
            for (KeySym k : {XK_Control_L, XK_Alt_L, XK_End})
                p.segura(k);
        else
            ASSERT_EQ(kill(p.jogo().pid(), c.sinal), 0);
        const std::optional<int> status = p.jogo().espera_fim();
        ASSERT_TRUE(status) << "the game did not end; " << p.relato();
        ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sinal) << p.relato();
    }
}

// The System V shared memory segments process `pid` made that still exist.
std::vector<shmid_ds> segmentos_de(pid_t pid) {
    std::vector<shmid_ds> seus;
    shm_info info{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): SHM_INFO's documented form
    const int maior = shmctl(0, SHM_INFO, reinterpret_cast<shmid_ds*>(&info));
    for (int i = 0; i <= maior; ++i) {
        shmid_ds segmento{};
        if (shmctl(i, SHM_STAT, &segmento) >= 0 && segmento.shm_cpid == pid)
            seus.push_back(segmento);
    }
    return seus;
}

// However the game ends, even killed, it leaves no shared memory behind: the library's picture of
// the window, which it shares with the X server, is marked for removal from the start and goes
// once neither holds it.
TEST(Sinais, NenhumFimDeixaMemoriaCompartilhada) {
    for (int sinal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(sinal));
        Partida p(opcoes_do_jogo());
        ASSERT_NO_FATAL_FAILURE(comeca(p));
        const pid_t pid = p.jogo().pid();
        const std::vector<shmid_ds> seus = segmentos_de(pid);
        if (seus.empty())
            GTEST_SKIP() << "the library shares no memory with the X server on this machine: "
                            "its System V segments may have run out (ipcs -m shows them)";
        for (const shmid_ds& s : seus)
            EXPECT_TRUE(s.shm_perm.mode & SHM_DEST) << "a segment is not marked for removal";
        ASSERT_EQ(kill(pid, sinal), 0);
        ASSERT_TRUE(p.jogo().espera_fim()) << p.relato();
        EXPECT_TRUE(espera_ate([&] { return segmentos_de(pid).empty(); }))
            << segmentos_de(pid).size() << " segments left behind";
    }
}

// A game started with Ctrl+C or a termination ignored (as a shell starts a command it puts in the
// background, or a launcher that wants it to outlive its terminal) keeps ignoring them: the
// signals do nothing, the match goes on and Escape still ends it with 0.
TEST(Sinais, IgnoradosNoInicioContinuamIgnorados) {
    for (int sinal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sinal));
        Partida::Opcoes o = opcoes_do_jogo();
        o.sinais_ignorados = {sinal};
        Partida p(o);
        ASSERT_NO_FATAL_FAILURE(comeca(p));
        for (int vez = 0; vez < 3; ++vez)
            ASSERT_EQ(kill(p.jogo().pid(), sinal), 0);
        // Had it not been ignored, the signal would have ended the game before the next frame.
        p.segura(SETAS.esquerda);
        EXPECT_TRUE(chega(p, Cor::Um, em(0, INICIO_UM.y)));
        termina(p);
    }
}

// A display named whose server answers only a moment later, as one that is starting or resetting
// does: the game waits for it rather than refuse. The display is one no server has here.
TEST(Inicio, EsperaUmServidorQueAtendeUmPoucoDepois) {
    std::string display;
    for (int n = 1000 + getpid() % 1000; display.empty(); ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            display = ":" + std::to_string(n);
    const Pasta pasta("atrasado");
    pasta.grava(IMAGEM_UM, bmp_personagem(false));
    pasta.grava(IMAGEM_DOIS, bmp_personagem(true));
    Processo jogo({JOGO_EXECUTAVEL},
                  {{"DISPLAY", display}, {"HOME", pasta.caminho()}, {"PATH", pasta.caminho()}},
                  pasta.caminho(), pasta.caminho() + "/saida.txt");
    // The stimulus itself: the game has tried and found nothing by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ModoDoServidor modo;
    modo.display = display;
    const Servidor servidor(24, modo);
    Display* dpy = nullptr;
    ASSERT_TRUE(espera_ate([&] { return (dpy = XOpenDisplay(servidor.nome().c_str())); }));
    EXPECT_TRUE(
        espera_ate([&] { return !jogo.vivo() || !janelas_da_classe(dpy, "allegro").empty(); }));
    EXPECT_TRUE(jogo.vivo()) << "it gave up; it said: \""
                             << le_arquivo(pasta.caminho() + "/saida.txt") << "\"";
    XCloseDisplay(dpy);
}

TEST_P(Janela, FalhaDoModoGraficoMostraOErroESai255) {
    Partida p(opcoes(false)); // it must fail before it looks for the pictures
    p.pasta().grava("cfg/allegro.cfg", "[system]\nsystem = NONE\n");
    // Relative to the game's folder: the library reads this variable as ASCII, and a checkout's
    // path may not be.
    p.define("ALLEGRO", "cfg");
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
    std::string conteudo;     // empty: the file is missing
    bool pasta = false;       // a directory in its place
    std::int64_t tamanho = 0; // made this long with zeros (sparse, so free), when not 0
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
    b.pixels.assign(std::size_t{100} * 100 * 3, '\x01');
    return monta(b);
}

const ImagemRuim ruins[] = {
    {"falta", "Objeto1.bmp", "No such file or directory", ""},
    {"pasta", "Objeto2.bmp", "it is not a regular file", "", true},
    {"texto", "Objeto2.bmp", "it is not a BMP file", "not a picture\n"},
    {"png", "Objeto1.bmp", "it is a PNG file", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"},
    {"jpeg", "Objeto2.bmp", "A JPEG picture has no transparency", "\xff\xd8\xff\xe0rest"},
    {"largura_gigante", "Objeto1.bmp", "between 1 and 16384", bmp_com(1u << 30, 4, 24)},
    {"sete_bits", "Objeto2.bmp", "colour depth", bmp_com(100, 100, 7)},
    {"pixels_alem_de_2_GiB", "Objeto1.bmp", "larger than 64 MiB", rle_alem_de_2gib(), false,
     DESLOCAMENTO_ALEM_DE_2GIB + 64},
    {"64_MiB_e_um_byte", "Objeto2.bmp", "larger than 64 MiB", bmp_personagem(true), false,
     (std::int64_t{64} << 20) + 1},
    {"gigante_em_poucos_bytes", "Objeto1.bmp", "more than 32 MiB of memory", monta(rle_gigante())},
};

// Lines as a dialog shows them, each within its width (but for a word longer than that, such as
// a deep folder, which has a line of its own), joined back into one text.
::testing::AssertionResult linhas_curtas(std::string& texto) {
    std::istringstream s(texto);
    std::string linha, junto;
    while (std::getline(s, linha)) {
        // A command, two spaces in, is whole however long.
        if (linha.size() > 64 && linha.find(' ') != std::string::npos && linha.rfind("  ", 0) != 0)
            return ::testing::AssertionFailure() << "a line of " << linha.size() << ": " << linha;
        junto += (junto.empty() ? "" : " ") + linha;
    }
    texto = junto;
    return ::testing::AssertionSuccess();
}

class Recusa : public testing::TestWithParam<ImagemRuim> {};

// The message dialog holds the window open, so the test can see that nothing was drawn before
// the game gave up.
TEST_P(Recusa, ImagemRuimMostraMensagemComOCaminhoNadaDesenhadoESai255) {
    const ImagemRuim& r = GetParam();
    Partida::Opcoes o = opcoes_do_jogo();
    o.xmessage_que_espera = true;
    Partida p(o);
    const std::string caminho = std::string("Arquivos/Imagens/") + r.arquivo;
    std::filesystem::remove(p.pasta().caminho() + "/" + caminho);
    if (r.pasta)
        std::filesystem::create_directories(p.pasta().caminho() + "/" + caminho);
    else if (!r.conteudo.empty())
        p.pasta().grava(caminho, r.conteudo);
    if (r.tamanho)
        std::filesystem::resize_file(p.pasta().caminho() + "/" + caminho, r.tamanho);
    p.inicia();

    ASSERT_TRUE(espera_ate([&] { return p.mensagem_aberta() || !p.jogo().vivo(); }))
        << "no message appeared";
    // The dialog holds the game where it gave up: all it ever took is counted by now.
    EXPECT_LT(memoria_kib(p.jogo().pid(), "VmHWM"), 256 * 1024);
    ASSERT_TRUE(p.acha_janela()) << p.relato();
    const Quadro q = p.captura();
    EXPECT_EQ(conta(q, Cor::Fundo), 800L * 600) << "something was drawn";
    std::string mensagem = p.mensagem();
    ASSERT_TRUE(linhas_curtas(mensagem));
    EXPECT_NE(mensagem.find('"' + caminho + '"'), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("from the folder \"" + p.pasta().caminho() + "\""), std::string::npos)
        << mensagem;
    EXPECT_NE(mensagem.find(r.motivo), std::string::npos) << mensagem;
    p.fecha_mensagem();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255)) << p.saida();
}

// A folder named with letters past ASCII is shown as it is, in UTF-8, to a dialog told to show
// it: in a UTF-8 locale, with xmessage's international resource.
TEST(Recusa, PastaComAcentosAspasEEspacosApareceComoE) {
    Partida::Opcoes o = opcoes_do_jogo();
    o.xmessage_que_espera = true;
    const std::string sub = "Jogo d'Ana açaí";
    o.arquivos = {{sub + "/" + IMAGEM_DOIS, bmp_personagem(true)}};
    o.prefixo = {"/bin/sh", "-c", "cd 'Jogo d'\\''Ana açaí' && exec \"$0\""};
    o.env["LC_ALL"] = "C";
    Partida p(o);
    p.inicia();
    ASSERT_TRUE(espera_ate([&] { return p.mensagem_aberta() || !p.jogo().vivo(); }))
        << "no message appeared";
    std::string mensagem = p.mensagem();
    EXPECT_NE(mensagem.find("*international: true"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("LC_ALL=C.UTF-8"), std::string::npos) << mensagem;
    ASSERT_TRUE(linhas_curtas(mensagem));
    EXPECT_NE(mensagem.find(p.pasta().caminho() + "/" + sub), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("No such file or directory"), std::string::npos) << mensagem;
    p.fecha_mensagem();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255)) << p.saida();
}

INSTANTIATE_TEST_SUITE_P(Imagens, Recusa, testing::ValuesIn(ruins),
                         [](const testing::TestParamInfo<ImagemRuim>& info) {
                             return std::string(info.param.nome);
                         });

// The biggest pictures the game takes: 32 MiB each once decoded at 32 bits, in files of the
// largest size read. Player one's is read three times (the two default pictures first).
TEST(MaiorImagem, CabeEm256MiB) {
    std::string linhas;
    for (int y = 0; y < 2048; ++y) // 100 white pixels and the end of the row
        linhas += std::string("\x64\xff\x00\x00", 4);
    const Bmp b = rle(8, linhas + std::string("\x00\x01", 2), 4096, 2048);
    Partida p(opcoes_do_jogo(false));
    for (const char* imagem : {IMAGEM_UM, IMAGEM_DOIS}) {
        p.pasta().grava(imagem, monta(b));
        std::filesystem::resize_file(p.pasta().caminho() + "/" + imagem, std::int64_t{64} << 20);
    }
    p.inicia();
    ASSERT_TRUE(p.acha_janela()) << p.relato();
    ASSERT_TRUE(p.espera_quadro([](const Quadro& q) {
        return q.pixel(INICIO_UM.x + 10, INICIO_UM.y + 10) == 0xffffff &&
               q.pixel(INICIO_DOIS.x + 10, INICIO_DOIS.y + 10) == 0xffffff;
    })) << p.relato();
    EXPECT_LT(memoria_kib(p.jogo().pid(), "VmHWM"), 256 * 1024);
    p.segura(XK_Escape);
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 0)) << p.relato();
}

TEST(SemDisplay, BibliotecaQueNaoIniciaDizPorQueESai255) {
    for (const char* display : {"", ":4321"}) {
        SCOPED_TRACE(*display ? display : "DISPLAY unset");
        Partida::Opcoes o = opcoes_do_jogo(false);
        o.profundidade = 0; // no server of our own
        if (*display)
            o.env["DISPLAY"] = display;
        Partida p(o);
        p.inicia();
        EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255)) << p.saida();
        EXPECT_EQ(p.saida(), "Could not start the Allegro library: is an X display available?\n");
    }
}

// The game built so that its keyboard cannot be installed, as on a system that refuses it: with
// no keyboard Escape could never end the match, so it must give up, saying why.
TEST(SemTeclado, DizPorQueESai255) {
    Partida::Opcoes o = opcoes_do_jogo();
    o.executavel = JOGO_SEM_TECLADO;
    o.xmessage_que_espera = true;
    Partida p(o);
    p.inicia();
    ASSERT_TRUE(espera_ate([&] { return p.mensagem_aberta() || !p.jogo().vivo(); }))
        << "no message appeared; " << p.relato();
    std::string mensagem = p.mensagem();
    ASSERT_TRUE(linhas_curtas(mensagem));
    EXPECT_NE(
        mensagem.find("Could not install the keyboard: without it the match could never end."),
        std::string::npos)
        << mensagem << "; " << p.relato();
    p.fecha_mensagem();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(), 255)) << p.relato();
}

} // namespace
