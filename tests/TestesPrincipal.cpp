// A whole match, set up in a scratch directory: what it refuses to start with, and what it
// releases when it ends.
#include "Ambiente.h"
#include "Bmp.h"
#include "Constantes.h"
#include "Interceptacao.h"
#include "Mensagem.h"
#include "Pasta.h"
#include "Personagem.h"
#include "Principal.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

// Each time the game hands a picture to the library's reader.
static int decodificadas = 0;
extern "C" BITMAP* load_bmp_pf(PACKFILE* arquivo, RGB* paleta) {
    static const auto original =
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's void* to a function
        reinterpret_cast<BITMAP* (*)(PACKFILE*, RGB*)>(dlsym(RTLD_NEXT, "load_bmp_pf"));
    ++decodificadas;
    return original(arquivo, paleta);
}

namespace {

class Partida : public testing::Test {
public:
    void SetUp() override {
        inicia_biblioteca();
        set_color_depth(32);
        solta_teclas();
        anterior = fs::current_path();
        fs::create_directories(pasta / "Arquivos" / "Imagens");
        fs::current_path(pasta);
        tela_original = screen;
        tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        clear_to_color(tela, makecol(10, 200, 10));
        screen = tela;
        interceptacao::liberados.clear();
    }
    void TearDown() override {
        screen = tela_original;
        destroy_bitmap(tela);
        interceptacao::largura_que_falha = 0;
        solta_teclas();
        fs::current_path(anterior);
    }
    void imagem_boa(const char* nome) const {
        fs::copy_file(fs::path(JOGO_IMAGENS) / nome, pasta / "Arquivos" / "Imagens" / nome);
    }
    void grava(const char* nome, const std::string& conteudo) const {
        std::ofstream(pasta / "Arquivos" / "Imagens" / nome, std::ios::binary) << conteudo;
    }
    // Runs a match to its end and returns what it said, in lines of a dialog's width joined
    // back into one.
    static std::string joga(int& saida) {
        testing::internal::CaptureStdout();
        {
            Principal principal;
            saida = principal.getsaida();
        }
        std::string texto = testing::internal::GetCapturedStdout();
        // A word longer than a line, such as a deep folder, has a line of its own.
        const auto cabe = [&texto](std::size_t inicio, std::size_t fim) {
            return fim - inicio <= Mensagem::LARGURA || texto.find(' ', inicio) >= fim;
        };
        std::size_t inicio = 0;
        for (std::size_t fim = texto.find('\n'); fim != std::string::npos;
             fim = texto.find('\n', inicio)) {
            EXPECT_TRUE(cabe(inicio, fim)) << texto;
            texto[fim] = ' ';
            inicio = fim + 1;
        }
        EXPECT_TRUE(cabe(inicio, texto.size())) << texto;
        return texto;
    }
    // What the game says of a picture it could not load; when the file was there, how to make
    // one it can.
    std::string nao_carregou(const char* nome, const char* motivo, bool lido) const {
        return std::string("Could not load the image \"Arquivos//Imagens//") + nome +
               "\" from the folder \"" + pasta.string() + "\": " + motivo + "." +
               (lido ? std::string(" The game reads BMP files, Windows or OS/2, of 1, 4, 8, 16, "
                                   "24 or 32 bits a pixel, plain or run-length encoded; "
                                   "ImageMagick, for one, makes one from any picture with: "
                                   "convert picture.png BMP3:") +
                           nome
                     : "");
    }
    bool tela_intacta() const {
        for (int y = 0; y < tela->h; ++y)
            for (int x = 0; x < tela->w; ++x)
                if (getpixel(tela, x, y) != makecol(10, 200, 10))
                    return false;
        return true;
    }
    static bool liberados_uma_vez() {
        const std::set<BITMAP*> unicos(interceptacao::liberados.begin(),
                                       interceptacao::liberados.end());
        return unicos.size() == interceptacao::liberados.size();
    }

    fs::path anterior;
    const Pasta dir{"jogo-principal"};
    const fs::path pasta = dir.caminho();
    BITMAP* tela_original = nullptr;
    BITMAP* tela = nullptr;
};

TEST_F(Partida, EscapeJaSeguradoTerminaComZeroSemDesenharELiberaTudo) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    key[KEY_ESC] = 1;
    int saida = 1;
    EXPECT_EQ(joga(saida), "");
    EXPECT_EQ(saida, 0);
    EXPECT_TRUE(tela_intacta());
    // The two default pictures replaced at set-up, the two players' own, the two the set-up
    // kept to copy from, and the back buffer. (The second picture kept may reuse the address of
    // the first, released before it was decoded: the sanitizer build catches a double release.)
    EXPECT_EQ(interceptacao::liberados.size(), 7u);
}

// Player one's picture is asked for three times (both characters' default, then its own), but
// each file reaches the reader once; once set-up is over nothing is kept to copy from.
TEST_F(Partida, CadaArquivoEDecodificadoUmaVez) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    key[KEY_ESC] = 1;
    decodificadas = 0;
    int saida = 1;
    joga(saida);
    EXPECT_EQ(saida, 0);
    EXPECT_EQ(decodificadas, 2);
    const Personagem sozinho;
    EXPECT_NE(sozinho.getimg(), nullptr);
    EXPECT_EQ(decodificadas, 3);
}

TEST_F(Partida, ImagemQueNaoCarregaDizQualEPorQueESaiComMenosUm) {
    struct Caso {
        const char* nome;
        void (*prepara)(Partida&);
        const char* imagem;
        const char* motivo;
        bool lido;
    } casos[] = {
        {"both missing", [](Partida&) {}, "Objeto1.bmp", "No such file or directory", false},
        {"second missing", [](Partida& p) { p.imagem_boa("Objeto1.bmp"); }, "Objeto2.bmp",
         "No such file or directory", false},
        {"first a directory",
         [](Partida& p) {
             fs::create_directory(p.pasta / "Arquivos" / "Imagens" / "Objeto1.bmp");
             p.imagem_boa("Objeto2.bmp");
         },
         "Objeto1.bmp", "it is not a regular file", false},
        {"second not a picture",
         [](Partida& p) {
             p.imagem_boa("Objeto1.bmp");
             p.grava("Objeto2.bmp", "just some text\n");
         },
         "Objeto2.bmp", "it is not a BMP file", true},
        {"first of a kind the game cannot read",
         [](Partida& p) {
             Bmp b;
             b.cabecalho = 64;
             p.grava("Objeto1.bmp", monta(b));
             p.imagem_boa("Objeto2.bmp");
         },
         "Objeto1.bmp", "its BMP header is of a kind the game cannot read", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta / "Arquivos" / "Imagens");
        fs::create_directories(pasta / "Arquivos" / "Imagens");
        caso.prepara(*this);
        interceptacao::liberados.clear();
        int saida = 0;
        EXPECT_EQ(joga(saida), nao_carregou(caso.imagem, caso.motivo, caso.lido));
        EXPECT_EQ(saida, -1);
        EXPECT_TRUE(tela_intacta());
        EXPECT_TRUE(liberados_uma_vez());
    }
}

TEST_F(Partida, SemBufferNaoComecaESaiComMenosUm) {
    imagem_boa("Objeto1.bmp");
    imagem_boa("Objeto2.bmp");
    interceptacao::largura_que_falha = LARGURA_TELA;
    int saida = 0;
    EXPECT_EQ(joga(saida), "Could not create the back buffer: out of memory.");
    EXPECT_EQ(saida, -1);
    EXPECT_TRUE(tela_intacta());
    EXPECT_TRUE(liberados_uma_vez());
}

} // namespace
