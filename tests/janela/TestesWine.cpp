// The Windows build under Wine, played: in a private Xvfb, driven by real key events and read
// back by its pixels, as the Linux build is. TestesWineRecursos.cpp reads what its programs carry
// for Windows, TestesWineInstalador.cpp tries its installer. Run by tools/windows.sh --test, not
// by ctest: these need JOGO_WINDOWS_ZIP (the zip to unpack and play), JOGO_SEM_TECLADO (a build
// whose keyboard cannot be installed) and WINEPREFIX (a Wine prefix already made), and fail,
// naming them, when they are not set.
#include <gtest/gtest.h>

#include "Bmp.h"
#include "Comando.h"
#include "Partida.h"
#include "Roteiros.h"
#include "Wine.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Wine : public testing::Test {
protected:
    void SetUp() override {
        const std::string problema = faltam({"JOGO_WINDOWS_ZIP", "JOGO_SEM_TECLADO", "WINEPREFIX"});
        if (!problema.empty())
            FAIL() << problema;
    }
    void TearDown() override {
        if (!ambiente("WINEPREFIX").empty())
            encerra_wine(ambiente("WINEPREFIX"));
    }

    // The game from the zip, unpacked into the scratch directory. With `fixtures` it is started
    // in the scratch directory, where the fixtures are, while its own pictures sit beside it in
    // Jogo/: it must read them from the folder it starts in. Without, it is started in its own
    // folder, as a double-click in Explorer starts it.
    static Partida::Opcoes opcoes(bool fixtures) {
        return no_wine(ambiente("WINEPREFIX"), fixtures ? "" : "Jogo", fixtures);
    }
    static void desempacota(Partida& p) {
        ASSERT_TRUE(desempacota_zip(p.pasta().caminho()));
        p.executa(p.pasta().caminho() + "/Jogo/jogo.exe");
    }
};

// One folder, so that unpacking into Downloads scatters nothing; texts Notepad opens; and the
// game, started in that folder, finds its own pictures there.
TEST_F(Wine, DoZipDescompactadoAbreComOsDoisEEscapeTerminaComZero) {
    std::string lista;
    ASSERT_EQ(roda("unzip -Z1 " + aspas(ambiente("JOGO_WINDOWS_ZIP")), &lista), 0) << lista;
    std::istringstream entradas(lista);
    for (std::string entrada; std::getline(entradas, entrada);)
        EXPECT_EQ(entrada.rfind("Jogo/", 0), 0u) << entrada << " is outside the Jogo folder";

    Partida p(opcoes(false));
    ASSERT_NO_FATAL_FAILURE(desempacota(p));
    const std::string jogo = p.pasta().caminho() + "/Jogo/";
    for (const char* arquivo : {"jogo.exe", "LICENSE.txt", "HOW-TO-PLAY.txt",
                                "Arquivos/Imagens/Objeto1.bmp", "Arquivos/Imagens/Objeto2.bmp"})
        EXPECT_TRUE(fs::exists(jogo + arquivo)) << arquivo;
    std::string licenca_crlf;
    for (char c : le_arquivo(std::string(JOGO_FONTES) + "/LICENSE"))
        licenca_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(le_arquivo(jogo + "LICENSE.txt"), licenca_crlf) << "LICENSE, with Windows line ends";
    EXPECT_NE(le_arquivo(jogo + "HOW-TO-PLAY.txt").find("\r\n"), std::string::npos);

    p.inicia();
    ASSERT_TRUE(p.acha_janela(PRAZO_WINE)) << p.relato();
    EXPECT_TRUE(mostra_os_dois(p, jogo, PRAZO_WINE)) << p.relato();
    termina(p, PRAZO_WINE);
}

TEST_F(Wine, CadaJogadorSoComSuasTeclas) {
    Partida p(opcoes(true));
    ASSERT_NO_FATAL_FAILURE(desempacota(p));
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

// Malformed: a run of 255 pixels in a picture 5 wide, which the reader would write past it.
void grava_corrida_fora_da_imagem(const std::string& caminho) {
    std::ofstream(caminho, std::ios::binary) << monta(rle(8, std::string("\xff\x07\x00\x01", 4)));
}

const Recusa recusas[] = {
    {"faltando", "Objeto2.bmp", "No such file or directory",
     [](const std::string& caminho) { fs::remove(caminho); }},
    // Over 2 GiB: the size must be read in 64 bits on Windows too.
    {"pixels_alem_de_2_GiB", "Objeto1.bmp", "larger than 64 MiB", grava_alem_de_2gib},
    {"corrida_fora_da_imagem", "Objeto2.bmp", "reach outside the picture",
     grava_corrida_fora_da_imagem},
};

class WineRecusa : public Wine, public testing::WithParamInterface<Recusa> {};

TEST_P(WineRecusa, CaixaDeMensagemDizPorQueESai255) {
    const Recusa& r = GetParam();
    Partida p(opcoes(true));
    ASSERT_NO_FATAL_FAILURE(desempacota(p));
    r.prepara(p.pasta().caminho() + "/Arquivos/Imagens/" + r.arquivo);
    p.inicia();
    ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
    const std::string saida = caixas(p.saida());
    EXPECT_NE(saida.find(r.arquivo), std::string::npos) << saida;
    EXPECT_NE(saida.find(r.motivo), std::string::npos) << saida;
    // The zip's game has no Start-menu entry to send the player to.
    for (const char* atalho : {"Start-menu", "Start menu", "shortcut"})
        EXPECT_EQ(saida.find(atalho), std::string::npos) << saida;
}

INSTANTIATE_TEST_SUITE_P(Imagens, WineRecusa, testing::ValuesIn(recusas),
                         [](const testing::TestParamInfo<Recusa>& info) {
                             return std::string(info.param.nome);
                         });

// Giving up inside start-up, after the message box, hung in the library's shutdown until it was
// patched (its window thread, repainting, and the main thread deadlocked on the graphics lock),
// in about half the runs: once here, and twenty times in a row in the soak.
void sem_teclado_desiste_sem_travar(int vezes) {
    for (int vez = 1; vez <= vezes; ++vez) {
        SCOPED_TRACE("run " + std::to_string(vez));
        {
            Partida::Opcoes o = no_wine(ambiente("WINEPREFIX"), "", true);
            o.arquivos.clear();
            o.executavel = ambiente("JOGO_SEM_TECLADO"); // started where it is, by its full path
            o.classe = fs::path(o.executavel).filename().string(); // Wine's class: the .exe's name
            Partida p(o);
            p.inicia();
            ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
            ASSERT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
            EXPECT_NE(caixas(p.saida()).find("Could not install the keyboard"), std::string::npos)
                << p.saida();
        }
        encerra_wine(ambiente("WINEPREFIX"));
    }
}

TEST_F(Wine, SemTecladoDesisteSemTravar) {
    sem_teclado_desiste_sem_travar(1);
}

// Run by tools/windows.sh --test beside its second build, not with the others.
class WineSoak : public Wine {};
TEST_F(WineSoak, SemTecladoDesisteSemTravarVinteVezes) {
    sem_teclado_desiste_sem_travar(20);
}

} // namespace
