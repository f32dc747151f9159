// A whole match, set up in a scratch directory: where it places the players, what it refuses to
// start with and what it tells the player then, and what it releases when it ends.
#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Bmp.h"
#include "Constantes.h"
#include "ImagensDoPreparo.h"
#include "Interceptacao.h"
#include "Mensagem.h"
#include "Pasta.h"
#include "Personagem.h"
#include "Principal.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Each time the game hands a picture to the library's reader; what it decodes is the program's.
static int decodificadas = 0;
extern "C" BITMAP* load_bmp_pf(PACKFILE* arquivo, RGB* paleta) {
    static const auto original =
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's void* to a function
        reinterpret_cast<BITMAP* (*)(PACKFILE*, RGB*)>(dlsym(RTLD_NEXT, "load_bmp_pf"));
    ++decodificadas;
    BITMAP* imagem = original(arquivo, paleta);
    interceptacao::recebido(imagem);
    return imagem;
}

namespace {

class Partida : public testing::Test {
public:
    void SetUp() override {
        inicia_biblioteca();
        set_color_depth(32);
        solta_teclas();
        anterior = fs::current_path();
        fs::create_directories(imagens);
        fs::current_path(pasta);
        tela_original = screen;
        tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        clear_to_color(tela, makecol(10, 200, 10));
        screen = tela;
        interceptacao::esquece();
    }
    void TearDown() override {
        screen = tela_original;
        destroy_bitmap(tela);
        interceptacao::largura_que_falha = 0;
        solta_teclas();
        fs::current_path(anterior);
    }
    void imagem_boa(const char* nome) const {
        fs::copy_file(fs::path(JOGO_IMAGENS) / nome, imagens / nome);
    }
    void grava(const char* nome, const std::string& conteudo) const {
        std::ofstream(imagens / nome, std::ios::binary) << conteudo;
    }
    // Runs a match to its end and returns what it said, each line within a dialog's width.
    static std::string joga(int& saida) {
        testing::internal::CaptureStdout();
        {
            Principal principal;
            saida = principal.getsaida();
        }
        std::string texto = testing::internal::GetCapturedStdout();
        // A word longer than a line, such as a deep folder, has a line of its own, and a
        // command, two spaces in, is whole.
        const auto cabe = [&texto](std::size_t inicio, std::size_t fim) {
            return fim - inicio <= Mensagem::LARGURA || texto.find(' ', inicio) >= fim ||
                   texto.compare(inicio, 2, "  ") == 0;
        };
        std::size_t inicio = 0;
        for (std::size_t fim = texto.find('\n'); fim != std::string::npos;
             fim = texto.find('\n', inicio)) {
            EXPECT_TRUE(cabe(inicio, fim)) << texto;
            inicio = fim + 1;
        }
        EXPECT_TRUE(cabe(inicio, texto.size())) << texto;
        return texto;
    }
    bool tela_intacta() const {
        for (int y = 0; y < tela->h; ++y)
            for (int x = 0; x < tela->w; ++x)
                if (getpixel(tela, x, y) != makecol(10, 200, 10))
                    return false;
        return true;
    }

    fs::path anterior;
    const Pasta dir{"jogo-principal"};
    const fs::path pasta = fs::canonical(dir.caminho());
    const fs::path imagens = pasta / "Arquivos" / "Imagens";
    BITMAP* tela_original = nullptr;
    BITMAP* tela = nullptr;
};

bool iguais(BITMAP* a, BITMAP* b) {
    if (!a || !b || a->w != b->w || a->h != b->h)
        return false;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return false;
    return true;
}

TEST_F(Partida, EscapeJaSeguradoTerminaComZeroSemDesenharELiberaTudo) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    key[KEY_ESC] = 1;
    int saida = 1;
    EXPECT_EQ(joga(saida), "");
    EXPECT_EQ(saida, 0);
    EXPECT_TRUE(tela_intacta());
    EXPECT_EQ(interceptacao::desequilibrio(), "");
}

// Each player with its own picture, at its own place, of a character's size, one pixel a pass.
TEST_F(Partida, CadaJogadorComecaEmSeuLugarComSuaFiguraEUmPixelPorPassagem) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    key[KEY_ESC] = 1;
    testing::internal::CaptureStdout();
    const Principal principal;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(principal.getsaida(), 0);
    const struct {
        const char* quem;
        const Personagem& personagem;
        const char* imagem;
        int x;
    } jogadores[] = {
        {"player one", principal.getjogador(), IMAGEM_JOGADOR, 250},
        {"player two", principal.getjogador2(), IMAGEM_JOGADOR2, 450},
    };
    for (const auto& j : jogadores) {
        SCOPED_TRACE(j.quem);
        const Personagem& p = j.personagem;
        EXPECT_EQ(p.getx(), j.x);
        EXPECT_EQ(p.gety(), 250);
        EXPECT_EQ(p.getl(), 100);
        EXPECT_EQ(p.geth(), 100);
        EXPECT_EQ(p.getvx(), 1);
        EXPECT_EQ(p.getvy(), 1);
        const Bitmap propria(ArquivoBmp::Carrega(j.imagem));
        EXPECT_TRUE(iguais(p.getimg(), propria.bmp));
    }
}

// Player one's picture is asked for three times (both characters' default, then its own), but
// each file reaches the reader once a set-up; once set-up is over nothing is kept to copy from.
TEST_F(Partida, CadaArquivoEDecodificadoUmaVezPorPreparo) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    decodificadas = 0;
    for (int vez = 1; vez <= 2; ++vez) {
        key[KEY_ESC] = 1;
        int saida = 1;
        joga(saida);
        EXPECT_EQ(saida, 0);
        EXPECT_EQ(decodificadas, 2 * vez);
    }
    const Personagem sozinho;
    EXPECT_NE(sozinho.getimg(), nullptr);
    EXPECT_EQ(decodificadas, 5);
}

// One set-up at a time: a second one is refused, and the first goes on serving copies.
TEST_F(Partida, UmaSegundaPreparacaoAbertaEUmErro) {
    imagem_boa("Objeto1.bmp");
    decodificadas = 0;
    {
        ImagensDoPreparo primeira;
        const Bitmap antes(ImagensDoPreparo::Carrega(IMAGEM_JOGADOR));
        // The library's threads are running: the child re-runs the test to this point alone.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH({ const ImagensDoPreparo segunda; }, "a set-up is already open");
        EXPECT_TRUE(primeira.getaberta());
        const Bitmap depois(ImagensDoPreparo::Carrega(IMAGEM_JOGADOR));
        EXPECT_TRUE(iguais(antes.bmp, depois.bmp));
        EXPECT_EQ(decodificadas, 1);
    }
    EXPECT_EQ(interceptacao::desequilibrio(), "");
}

// A picture the game cannot take: it names the file and where it looked (or the file that links
// in its place lead to), gives the loader's reason and the advice that fits, draws nothing and
// ends with -1.
TEST_F(Partida, ImagemQueNaoCarregaDizQualOndeEPorQueESaiComMenosUm) {
    using Tipo = Motivo::Tipo;
    const Motivo falta = Motivo::DoSistema(ENOENT);
    struct Caso {
        const char* nome = nullptr;
        void (*prepara)(const Partida&) = nullptr;
        const char* imagem = nullptr; // the one refused
        const char* alvo = nullptr;   // where links in its place lead, under the pictures' folder
        Motivo motivo;
        std::vector<std::string> parecidos = {}; // in the pictures' folder, for a missing file
        bool pasta_existe = true;
    } casos[] = {
        {"both missing", [](const Partida&) {}, IMAGEM_JOGADOR, nullptr, falta},
        {"second missing", [](const Partida& p) { p.imagem_boa("Objeto1.bmp"); }, IMAGEM_JOGADOR2,
         nullptr, falta},
        {"first a directory",
         [](const Partida& p) {
             fs::create_directory(p.imagens / "Objeto1.bmp");
             p.imagem_boa("Objeto2.bmp");
         },
         IMAGEM_JOGADOR, nullptr, Tipo::NaoRegular},
        {"second not a picture",
         [](const Partida& p) {
             p.imagem_boa("Objeto1.bmp");
             p.grava("Objeto2.bmp", "just some text\n");
         },
         IMAGEM_JOGADOR2, nullptr, Tipo::NaoBmp},
        {"first of a kind the game cannot read",
         [](const Partida& p) {
             Bmp b;
             b.cabecalho = 60;
             p.grava("Objeto1.bmp", monta(b));
             p.imagem_boa("Objeto2.bmp");
         },
         IMAGEM_JOGADOR, nullptr, Tipo::CabecalhoDesconhecido},
        {"second too large",
         [](const Partida& p) {
             p.imagem_boa("Objeto1.bmp");
             p.grava("Objeto2.bmp", monta(rle_gigante()));
         },
         IMAGEM_JOGADOR2, nullptr, Tipo::Memoria},
        {"first a relative link to a text",
         [](const Partida& p) {
             fs::create_directory(p.imagens / "minhas");
             p.grava("minhas/heroi.bmp", "just some text\n");
             fs::create_symlink("minhas/heroi.bmp", p.imagens / "Objeto1.bmp");
         },
         IMAGEM_JOGADOR, "minhas/heroi.bmp", Tipo::NaoBmp},
        {"second a relative link to a relative link elsewhere to nothing",
         [](const Partida& p) {
             p.imagem_boa("Objeto1.bmp");
             fs::create_directory(p.pasta / "links");
             fs::create_symlink("nada.bmp", p.pasta / "links" / "dois.bmp");
             fs::create_symlink("../../links/dois.bmp", p.imagens / "Objeto2.bmp");
         },
         IMAGEM_JOGADOR2, "../../links/nada.bmp", falta},
        {"first misnamed, in other capitals and with another ending",
         [](const Partida& p) {
             p.imagem_boa("Objeto2.bmp");
             p.grava("objeto1.bmp", "");
             p.grava("Objeto1.bmp.png", "");
             p.grava("Objeto1.png", "");
         },
         IMAGEM_JOGADOR,
         nullptr,
         falta,
         {"Objeto1.bmp.png", "objeto1.bmp"}},
        {"no pictures folder",
         [](const Partida& p) { fs::remove_all(p.imagens); },
         IMAGEM_JOGADOR,
         nullptr,
         falta,
         {},
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const auto& e : fs::directory_iterator(pasta)) // the folder itself stays, as the cwd
            fs::remove_all(e.path());
        fs::create_directories(imagens);
        caso.prepara(*this);
        // The reason is the loader's.
        Motivo motivo;
        EXPECT_EQ(ArquivoBmp::Carrega(caso.imagem, &motivo), nullptr);
        EXPECT_EQ(motivo, caso.motivo) << motivo.Texto();
        Mensagem::Recusada esperada{caso.imagem, pasta.string(), "",
                                    caso.motivo, caso.parecidos, caso.pasta_existe};
        if (caso.alvo)
            esperada.alvo = (imagens / caso.alvo).lexically_normal().string();
        interceptacao::esquece();
        int saida = 0;
        EXPECT_EQ(joga(saida), Mensagem::Quebra(Mensagem::Recusa(esperada)));
        EXPECT_EQ(saida, -1);
        EXPECT_TRUE(tela_intacta());
        EXPECT_EQ(interceptacao::desequilibrio(), "");
    }
}

// A good picture whose set-up copy finds no memory: the player is told so, and not told to
// convert a picture that is fine.
TEST_F(Partida, SemMemoriaParaACopiaDizIssoESaiComMenosUm) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    interceptacao::largura_que_falha = TAMANHO_PERSONAGEM;
    int saida = 0;
    EXPECT_EQ(joga(saida),
              Mensagem::Quebra("Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from "
                               "the folder \"" +
                               pasta.string() + "\": there is not enough memory to hold it."));
    EXPECT_EQ(saida, -1);
    EXPECT_TRUE(tela_intacta());
    EXPECT_EQ(interceptacao::desequilibrio(), "");
}

TEST_F(Partida, SemBufferNaoComecaESaiComMenosUm) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    interceptacao::largura_que_falha = LARGURA_TELA;
    int saida = 0;
    EXPECT_EQ(joga(saida), "Could not create the back buffer: out of memory.");
    EXPECT_EQ(saida, -1);
    EXPECT_TRUE(tela_intacta());
    EXPECT_EQ(interceptacao::desequilibrio(), "");
}

} // namespace
