// The tests' scratch folders outlive no test: what a program killed in the middle of a test left
// is removed by the cleaner that ctest runs after the tests, and what a living one holds is not.
#include "Comando.h"
#include "Pasta.h"
#include "Temporarios.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Where ctest's cleaner looks is where the test programs put their folders.
TEST(Temporarios, OsDosTestesFicamOndeOLimpadorProcuraEMarcamTMPDIR) {
    const fs::path& raiz = Temporarios::deste_programa();
    EXPECT_EQ(raiz.parent_path(), fs::path(JOGO_TEMPORARIOS));
    EXPECT_STREQ(std::getenv("TMPDIR"), raiz.c_str());
    const Pasta pasta;
    EXPECT_EQ(fs::path(pasta.caminho()).parent_path(), raiz);
}

// As ctest's timeout does: a program killed with its folder full, a FIFO in it, runs no
// destructor. The cleaner then removes that folder, and leaves alone one that a living program
// holds, however it was made.
TEST(Temporarios, LimpadorTiraOsDeProgramasMortosEPoupaOsVivos) {
    const Pasta base{"jogo-limpador"};
    const Temporarios vivo(base.caminho());
    std::ofstream(vivo.caminho() / "arquivo") << "em uso";

    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        close(canal[0]);
        const Temporarios morto(base.caminho());
        mkfifo((morto.caminho() / "fifo").c_str(), 0600);
        const std::string caminho = morto.caminho().string() + "\n";
        if (write(canal[1], caminho.data(), caminho.size()) < 0)
            _exit(1);
        pause();
        _exit(0);
    }
    close(canal[1]);
    std::string caminho;
    char c = 0;
    while (read(canal[0], &c, 1) == 1 && c != '\n')
        caminho += c;
    close(canal[0]);
    kill(filho, SIGKILL);
    waitpid(filho, nullptr, 0);
    ASSERT_FALSE(caminho.empty());
    ASSERT_TRUE(fs::exists(fs::path(caminho) / "fifo"));

    std::string saida;
    EXPECT_EQ(roda(std::string(JOGO_LIMPA_TEMPORARIOS) + " " + aspas(base.caminho()), &saida), 0)
        << saida;
    EXPECT_FALSE(fs::exists(caminho)) << saida;
    EXPECT_NE(saida.find(fs::path(caminho).filename().string()), std::string::npos) << saida;
    EXPECT_TRUE(fs::exists(vivo.caminho() / "arquivo")) << saida;
}

// A child forked from a test that ends through its destructors, as exit() runs the static ones,
// takes nothing of its parent's with it.
TEST(Temporarios, FilhoQueTerminaDeixaADoPai) {
    const Pasta base{"jogo-filho"};
    std::optional<Temporarios> pai(std::in_place, base.caminho());
    const fs::path caminho = pai->caminho();
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        pai.reset();
        _exit(0);
    }
    int status = 0;
    waitpid(filho, &status, 0);
    EXPECT_TRUE(fs::exists(caminho));
    pai.reset();
    EXPECT_FALSE(fs::exists(caminho));
}

} // namespace
