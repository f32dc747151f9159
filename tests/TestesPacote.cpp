// The Debian package as tools/pacote.sh builds it: built twice, in two directories, by the
// fixture tests before these run; then checked as Debian checks its own packages.
#include <gtest/gtest.h>

#include "Comando.h"
#include "Partida.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The package built in one of the two directories.
std::string deb_em(const char* pasta) {
    for (const auto& e : fs::directory_iterator(std::string(JOGO_BUILD) + "/" + pasta))
        if (e.path().extension() == ".deb")
            return e.path().string();
    return "";
}

class PacoteDebian : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Its files, unpacked once for the checks that read them.
        conteudo.emplace();
        std::string saida;
        ASSERT_EQ(roda("dpkg-deb -x " + aspas(deb()) + " " + aspas(conteudo->caminho()), &saida), 0)
            << saida;
    }
    static void TearDownTestSuite() { conteudo.reset(); }
    static std::string deb() { return deb_em("pacote-a"); }
    static fs::path raiz() { return conteudo->caminho(); }
    static inline std::optional<Pasta> conteudo;
};

TEST_F(PacoteDebian, DuasConstrucoesDoMesmoCommitSaoIdenticas) {
    const std::string primeira = le_arquivo(deb());
    EXPECT_FALSE(primeira.empty());
    EXPECT_TRUE(primeira == le_arquivo(deb_em("pacote-b")));
}

TEST_F(PacoteDebian, LintianNadaTemAApontar) {
    std::string saida;
    EXPECT_EQ(roda("lintian --pedantic --display-info --fail-on error,warning,info,pedantic " +
                       aspas(deb()),
                   &saida),
              0)
        << saida;
}

// Control-flow protection is left out: Debian 12's own start-up files (Scrt1.o, crti.o) carry
// no IBT or SHSTK mark, so the linker rightly leaves it off any program linked with them.
TEST_F(PacoteDebian, ProgramaEndurecidoEDespido) {
    const std::string programa = (raiz() / "usr" / "lib" / "games" / "jogo" / "jogo").string();
    std::string saida;
    EXPECT_EQ(roda("hardening-check --nocfprotection " + aspas(programa), &saida), 0) << saida;
    EXPECT_EQ(roda("file -b " + aspas(programa), &saida), 0);
    EXPECT_NE(saida.find(", stripped"), std::string::npos) << saida;
}

TEST_F(PacoteDebian, DependeSoDasBibliotecasDeExecucao) {
    std::string depende;
    ASSERT_EQ(roda("dpkg-deb -f " + aspas(deb()) + " Depends", &depende), 0);
    EXPECT_NE(depende.find("liballegro4.4"), std::string::npos) << depende;
    EXPECT_EQ(depende.find("-dev"), std::string::npos) << depende;
}

TEST_F(PacoteDebian, MenuMetainfoEManualValidos) {
    const fs::path share = raiz() / "usr" / "share";
    const fs::path entrada = share / "applications" / (std::string(JOGO_ID) + ".desktop");
    std::string saida;
    EXPECT_EQ(roda("desktop-file-validate " + aspas(entrada.string()), &saida), 0) << saida;
    EXPECT_NE(le_arquivo(entrada).find("Exec=\"/usr/games/jogo\"\n"), std::string::npos);

    const fs::path metainfo = share / "metainfo" / (std::string(JOGO_ID) + ".metainfo.xml");
    EXPECT_EQ(roda("appstreamcli validate --pedantic --no-net " + aspas(metainfo.string()), &saida),
              0)
        << saida;
    for (const char* grave : {"\nE: ", "\nW: "})
        EXPECT_EQ(("\n" + saida).find(grave), std::string::npos) << saida;

    // Rendered with every warning groff can give, which go to standard error.
    const fs::path manual = share / "man" / "man6" / "jogo.6.gz";
    EXPECT_EQ(roda("MANWIDTH=80 man --warnings -l " + aspas(manual.string()) + " 2>&1 >/dev/null",
                   &saida),
              0);
    EXPECT_EQ(saida, "");
    EXPECT_EQ(roda("MANWIDTH=80 man -l " + aspas(manual.string()), &saida), 0);
    for (const char* secao : {"NAME", "SYNOPSIS", "CONTROLS", "FILES", "EXIT STATUS",
                              "YOUR OWN PICTURES", "/usr/share/games/jogo/Arquivos/Imagens"})
        EXPECT_NE(saida.find(secao), std::string::npos) << secao;
}

// Installed and removed with dpkg in a scratch root: nothing of the package stays behind.
TEST_F(PacoteDebian, RemoverNaoDeixaNada) {
    Pasta raiz_dpkg;
    const fs::path admin = fs::path(raiz_dpkg.caminho()) / "var" / "lib" / "dpkg";
    for (const char* pasta : {"info", "updates", "triggers"})
        fs::create_directories(admin / pasta);
    std::ofstream(admin / "status");
    const std::string dpkg = "dpkg --root=" + aspas(raiz_dpkg.caminho()) +
                             " --force-not-root --force-depends --log=/dev/null ";
    std::string saida;
    ASSERT_EQ(roda(dpkg + "-i " + aspas(deb()), &saida), 0) << saida;
    ASSERT_TRUE(fs::exists(fs::path(raiz_dpkg.caminho()) / "usr" / "games" / "jogo"));
    ASSERT_EQ(roda(dpkg + "-r jogo", &saida), 0) << saida;
    std::set<std::string> sobras;
    for (const auto& e : fs::directory_iterator(raiz_dpkg.caminho()))
        if (e.path().filename() != "var")
            sobras.insert(e.path().filename().string());
    EXPECT_TRUE(sobras.empty()) << "left behind: " << (sobras.empty() ? "" : *sobras.begin());
}

} // namespace
