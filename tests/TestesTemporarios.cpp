// The tests' scratch folders outlive no test: what a program or a script killed in the middle of a
// test left is removed by the cleaner that ctest runs after the tests, and what a living one holds
// is not.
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
#include <stdexcept>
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

// A process that holds a folder of its own in `base`, a FIFO in it: a test program's
// (Temporarios) or a script's, run as the tests run scripts (com_temporarios.sh).
class Ocupante {
public:
    Ocupante(const std::string& base, bool script) {
        int canal[2];
        if (pipe(canal) != 0)
            throw std::runtime_error("pipe failed");
        id = fork();
        if (id < 0)
            throw std::runtime_error("fork failed");
        if (id == 0) {
            setpgid(0, 0);
            close(canal[0]);
            if (script) {
                dup2(canal[1], 3);
                execl(JOGO_COM_TEMPORARIOS, "com_temporarios.sh", base.c_str(), "script", "/bin/sh",
                      "-c", R"(mkfifo "$TMPDIR/fifo" && echo "$TMPDIR" >&3 && sleep 300)",
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            const Temporarios temporarios(base);
            mkfifo((temporarios.caminho() / "fifo").c_str(), 0600);
            const std::string linha = temporarios.caminho().string() + "\n";
            if (write(canal[1], linha.data(), linha.size()) < 0)
                _exit(1);
            pause();
            _exit(0);
        }
        close(canal[1]);
        std::string lido;
        char c = 0;
        while (read(canal[0], &c, 1) == 1 && c != '\n')
            lido += c;
        close(canal[0]);
        caminho = lido;
    }
    ~Ocupante() { mata(); }
    Ocupante(const Ocupante&) = delete;
    Ocupante& operator=(const Ocupante&) = delete;

    // As ctest's timeout does: no destructor runs, no trap.
    void mata() {
        if (id > 0) {
            kill(-id, SIGKILL);
            waitpid(id, nullptr, 0);
            id = -1;
        }
    }
    const fs::path& pasta() const { return caminho; }

private:
    pid_t id = -1;
    fs::path caminho;
};

// The cleaner removes the folders of programs and scripts that were killed, FIFOs and all, names
// them, and leaves alone those that living ones hold.
TEST(Temporarios, LimpadorTiraOsDosMortosEPoupaOsDosVivos) {
    const Pasta base{"jogo-limpador"};
    for (const bool script : {false, true}) {
        SCOPED_TRACE(script ? "a script's" : "a test program's");
        Ocupante vivo(base.caminho(), script), morto(base.caminho(), script);
        ASSERT_TRUE(fs::exists(vivo.pasta() / "fifo"));
        ASSERT_TRUE(fs::exists(morto.pasta() / "fifo"));
        morto.mata();
        ASSERT_TRUE(fs::exists(morto.pasta()));

        std::string saida;
        EXPECT_EQ(roda(aspas(JOGO_LIMPA_TEMPORARIOS) + " " + aspas(base.caminho()), &saida), 0)
            << saida;
        EXPECT_FALSE(fs::exists(morto.pasta())) << saida;
        EXPECT_NE(saida.find(morto.pasta().filename().string()), std::string::npos) << saida;
        EXPECT_TRUE(fs::exists(vivo.pasta() / "fifo")) << saida;
    }
}

// A script that ends leaves no folder, and its status is the test's.
TEST(Temporarios, ScriptTerminaComSeuStatusENadaDeixa) {
    const Pasta base{"jogo-script"};
    EXPECT_EQ(roda(aspas(JOGO_COM_TEMPORARIOS) + " " + aspas(base.caminho()) +
                   R"( script sh -c 'test -d "$TMPDIR" && exit 3')"),
              3);
    EXPECT_TRUE(fs::is_empty(base.caminho()));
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
