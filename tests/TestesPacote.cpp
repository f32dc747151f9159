// The Debian packages as tools/pacote.sh builds them with dpkg-buildpackage: built twice, in two
// directories, by the fixture (or once, beside another build's packages of the same source),
// which also unpacks the game's package; then checked as Debian checks its own. What the
// installed files do is tested on that unpacked tree with the install tests.
#include <gtest/gtest.h>

#include "Comando.h"
#include "Partida.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files of one kind a build left, by name.
std::set<std::string> nomes(const fs::path& pasta, const std::string& extensao) {
    std::set<std::string> achados;
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().extension() == extensao)
            achados.insert(e.path().filename().string());
    return achados;
}

std::string deb() {
    for (const std::string& nome : nomes(JOGO_PACOTES, ".deb"))
        if (nome.rfind("jogo_", 0) == 0)
            return std::string(JOGO_PACOTES) + "/" + nome;
    return "";
}

// The second build is another builder's, with another umask, root if the first is not and an
// ordinary user if it is: the source package and the binary ones are the same byte for byte.
TEST(PacoteDebian, DuasConstrucoesDoMesmoFonteSaoIdenticas) {
    const struct {
        const char* extensao;
        std::size_t quantos;
    } partes[] = {{".deb", 2}, {".dsc", 1}, {".xz", 1}, {".gz", 1}};
    for (const auto& parte : partes) {
        const auto achados = nomes(JOGO_PACOTES, parte.extensao);
        EXPECT_EQ(achados.size(), parte.quantos) << parte.extensao;
        EXPECT_EQ(achados, nomes(JOGO_PACOTES_2, parte.extensao));
        for (const std::string& nome : achados) {
            const std::string primeira = le_arquivo(std::string(JOGO_PACOTES) + "/" + nome);
            EXPECT_FALSE(primeira.empty()) << nome;
            EXPECT_TRUE(primeira == le_arquivo(std::string(JOGO_PACOTES_2) + "/" + nome)) << nome;
        }
    }
}

// The source package and both binary ones. An override that no longer matches is reported too.
TEST(PacoteDebian, LintianNadaTemAApontar) {
    const auto changes = nomes(JOGO_PACOTES, ".changes");
    ASSERT_EQ(changes.size(), 1u);
    Pasta temporaria; // lintian leaves files of its own in TMPDIR
    std::string saida;
    EXPECT_EQ(roda("TMPDIR=" + aspas(temporaria.caminho()) +
                       " lintian --pedantic --display-info --fail-on error,warning,info,pedantic " +
                       aspas(std::string(JOGO_PACOTES) + "/" + *changes.begin()),
                   &saida),
              0)
        << saida;
}

// Control-flow protection is left out: Debian 12's own start-up files (Scrt1.o, crti.o) carry
// no IBT or SHSTK mark, so the linker rightly leaves it off any program linked with them. So are
// fortified functions: the program makes no call whose buffer size the compiler knows.
TEST(PacoteDebian, ProgramaNaPastaDosJogosEndurecidoEDespido) {
    const std::string programa = std::string(JOGO_CONTEUDO) + "/usr/lib/games/jogo/jogo";
    std::string saida;
    EXPECT_EQ(roda("hardening-check --nocfprotection --nofortify " + aspas(programa), &saida), 0)
        << saida;
    EXPECT_EQ(roda("file -b " + aspas(programa), &saida), 0);
    EXPECT_NE(saida.find(", stripped"), std::string::npos) << saida;
}

// Every date in the build is the changelog's first entry's, which for a commit not released is
// the commit's: the manual page's too.
TEST(PacoteDebian, ManualDatadoComoOChangelog) {
    const std::string doc = std::string(JOGO_CONTEUDO) + "/usr/share/doc/jogo/changelog.Debian.gz";
    const std::string manual = std::string(JOGO_CONTEUDO) + "/usr/share/man/man6/jogo.6.gz";
    std::string data, titulo;
    ASSERT_EQ(roda("date -u +%F -d @\"$(zcat " + aspas(doc) +
                       " | dpkg-parsechangelog -l - -STimestamp)\"",
                   &data),
              0)
        << data;
    ASSERT_EQ(roda("zcat " + aspas(manual) + " | head -n 1", &titulo), 0) << titulo;
    EXPECT_EQ(titulo.rfind(".TH JOGO 6 " + data.substr(0, data.find('\n')) + " ", 0), 0u)
        << titulo << " is not dated " << data;
}

TEST(PacoteDebian, DependeSoDasBibliotecasDeExecucao) {
    std::string depende;
    ASSERT_EQ(roda("dpkg-deb -f " + aspas(deb()) + " Depends", &depende), 0);
    EXPECT_NE(depende.find("liballegro4.4"), std::string::npos) << depende;
    EXPECT_EQ(depende.find("-dev"), std::string::npos) << depende;
}

// Installed and removed with dpkg in a scratch root: nothing of the package stays behind.
TEST(PacoteDebian, RemoverNaoDeixaNada) {
    Pasta raiz_dpkg;
    const fs::path admin = fs::path(raiz_dpkg.caminho()) / "var" / "lib" / "dpkg";
    for (const char* pasta : {"info", "updates", "triggers"})
        fs::create_directories(admin / pasta);
    ASSERT_TRUE(std::ofstream(admin / "status"));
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
