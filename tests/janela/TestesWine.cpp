// The Windows build under Wine, in a private Xvfb, driven by real key events and read back by its
// pixels, as the Linux build is. Run by tools/windows.sh --test, not by ctest: it needs
// JOGO_WINDOWS_ZIP (the zip to unpack and play), JOGO_SEM_TECLADO (a build whose keyboard cannot
// be installed) and WINEPREFIX (a Wine prefix already made).
#include <gtest/gtest.h>

#include "Bmp.h"
#include "Comando.h"
#include "Partida.h"
#include "Roteiros.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Wine takes a second or two to open a window.
constexpr std::chrono::seconds PRAZO_WINE{60};
const char* const WINE64 = "/usr/lib/wine/wine64";

std::string ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

// The texts of the message boxes the game showed, from Wine's trace, with their line breaks
// (written out as \n) back to spaces.
std::string caixas(const std::string& saida) {
    std::string texto;
    for (std::size_t i = 0; i < saida.size(); ++i) {
        if (saida.compare(i, 2, "\\n") == 0) {
            texto += ' ';
            ++i;
        } else
            texto += saida[i];
    }
    return texto;
}

class Wine : public testing::Test {
protected:
    void SetUp() override {
        if (ambiente("JOGO_WINDOWS_ZIP").empty() || ambiente("JOGO_SEM_TECLADO").empty() ||
            ambiente("WINEPREFIX").empty())
            GTEST_SKIP() << "JOGO_WINDOWS_ZIP, JOGO_SEM_TECLADO and WINEPREFIX must be set";
    }
    // Each run leaves Wine's server behind; the next must not meet it.
    void TearDown() override {
        const std::string servidor =
            "WINEPREFIX=" + aspas(ambiente("WINEPREFIX")) + " /usr/lib/wine/wineserver";
        roda(servidor + " -k; " + servidor + " -w");
    }

    // The game from the zip, unpacked into the scratch directory it runs in. The pictures are
    // the zip's own, or the fixtures when `fixtures` is set.
    static Partida::Opcoes opcoes(bool fixtures) {
        Partida::Opcoes o = opcoes_do_jogo(fixtures);
        o.classe = "jogo.exe";
        o.prefixo = {WINE64};
        // trace+msgbox: Wine writes each message box's text to standard error.
        o.env = {{"WINEPREFIX", ambiente("WINEPREFIX")},
                 {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                 {"WINEDEBUG", "-all,trace+msgbox"},
                 {"PATH", "/usr/bin:/bin"}};
        return o;
    }
    // The zip's own pictures stay out when the fixtures are there already.
    static void desempacota(Partida& p, bool fixtures) {
        std::string saida;
        ASSERT_EQ(roda("cd " + aspas(p.pasta().caminho()) + " && unzip -q " +
                           aspas(ambiente("JOGO_WINDOWS_ZIP")) +
                           (fixtures ? " -x 'Arquivos/*'" : ""),
                       &saida),
                  0)
            << saida;
        p.executa(p.pasta().caminho() + "/jogo.exe");
    }
};

TEST_F(Wine, DoZipDescompactadoAbreComOsDoisEEscapeTerminaComZero) {
    Partida p(opcoes(false));
    ASSERT_NO_FATAL_FAILURE(desempacota(p, false));
    for (const char* arquivo : {"jogo.exe", "LICENSE", "COMO-JOGAR.txt",
                                "Arquivos/Imagens/Objeto1.bmp", "Arquivos/Imagens/Objeto2.bmp"})
        EXPECT_TRUE(fs::exists(p.pasta().caminho() + "/" + arquivo)) << arquivo;
    p.inicia();
    ASSERT_TRUE(p.acha_janela(PRAZO_WINE)) << p.relato();
    EXPECT_TRUE(mostra_os_dois(p, p.pasta().caminho(), PRAZO_WINE)) << p.relato();
    termina(p, PRAZO_WINE);
}

TEST_F(Wine, CadaJogadorSoComSuasTeclas) {
    Partida p(opcoes(true));
    ASSERT_NO_FATAL_FAILURE(desempacota(p, true));
    ASSERT_NO_FATAL_FAILURE(comeca(p, PRAZO_WINE));
    cada_jogador_so_com_suas_teclas(p);
    termina(p, PRAZO_WINE);
}

// A picture it refuses: the message box names the file and says why; dismissed, status 255.
struct Recusa {
    const char* nome;
    const char* arquivo;
    const char* motivo;
    void (*prepara)(const std::string& caminho);
};
void PrintTo(const Recusa& r, std::ostream* os) {
    *os << r.nome;
}

const Recusa recusas[] = {
    {"faltando", "Objeto2.bmp", "No such file or directory",
     [](const std::string& caminho) { fs::remove(caminho); }},
    // Over 2 GiB: the size must be read in 64 bits on Windows too.
    {"pixels_alem_de_2_GiB", "Objeto1.bmp", "larger than 64 MiB", grava_alem_de_2gib},
    // Malformed: a run of 255 pixels in a picture 5 wide, which the reader would write past it.
    {"corrida_fora_da_imagem", "Objeto2.bmp", "reach outside the picture",
     [](const std::string& caminho) {
         std::ofstream(caminho, std::ios::binary)
             << monta(rle(8, std::string("\xff\x07\x00\x01", 4)));
     }},
};

class WineRecusa : public Wine, public testing::WithParamInterface<Recusa> {};

TEST_P(WineRecusa, CaixaDeMensagemDizPorQueESai255) {
    const Recusa& r = GetParam();
    Partida p(opcoes(true));
    ASSERT_NO_FATAL_FAILURE(desempacota(p, true));
    r.prepara(p.pasta().caminho() + "/Arquivos/Imagens/" + r.arquivo);
    p.inicia();
    ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
    const std::string saida = caixas(p.saida());
    EXPECT_NE(saida.find(std::string("Arquivos//Imagens//") + r.arquivo), std::string::npos)
        << saida;
    EXPECT_NE(saida.find(r.motivo), std::string::npos) << saida;
}

INSTANTIATE_TEST_SUITE_P(Imagens, WineRecusa, testing::ValuesIn(recusas),
                         [](const testing::TestParamInfo<Recusa>& info) {
                             return std::string(info.param.nome);
                         });

// Giving up inside start-up, after the message box, hung in the library's shutdown until it was
// patched (its window thread, repainting, and the main thread deadlocked on the graphics lock).
// Twenty times in a row, none may.
TEST_F(Wine, SemTecladoDesisteSemTravarVinteVezes) {
    for (int vez = 1; vez <= 20; ++vez) {
        SCOPED_TRACE("run " + std::to_string(vez));
        {
            Partida::Opcoes o = opcoes(false);
            o.executavel = ambiente("JOGO_SEM_TECLADO");
            o.classe = fs::path(o.executavel).filename().string(); // Wine's class: the .exe's name
            Partida p(o);
            p.inicia();
            ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
            ASSERT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
            EXPECT_NE(caixas(p.saida()).find("Could not install the keyboard"), std::string::npos)
                << p.saida();
        }
        TearDown();
    }
}

} // namespace
