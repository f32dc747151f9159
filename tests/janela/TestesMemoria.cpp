// The real game under valgrind: a whole match and each way it refuses to start, with no invalid
// access and no block of ours definitely lost.
#include <gtest/gtest.h>

#include "Partida.h"
#include "Roteiros.h"

#include "Bmp.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Must equal the number in --error-exitcode below, and differ from the statuses expected of the
// game here, 0 and 255, or a valgrind report could not be told from the game's own exit.
constexpr int ERRO_DO_VALGRIND = 99;
constexpr std::chrono::seconds PRAZO_LENTO{120};

Partida::Opcoes sob_valgrind() {
    Partida::Opcoes o = opcoes_do_jogo();
    // Fair scheduling, or the busy frame loop starves the library's input thread.
    o.prefixo = {JOGO_VALGRIND,
                 "--fair-sched=yes",
                 "--leak-check=full",
                 "--errors-for-leak-kinds=definite",
                 "--error-exitcode=99",
                 std::string("--suppressions=") + JOGO_FONTES +
                     "/tests/janela/ignorados_valgrind.supp",
                 "--log-file=valgrind.log"};
    return o;
}

::testing::AssertionResult terminou(Partida& p, int esperado) {
    // Empty when the game has not ended within the limit; otherwise a raw wait status, to be taken
    // apart with the wait macros.
    const std::optional<int> status = p.jogo().espera_fim(PRAZO_LENTO);
    if (!status)
        return ::testing::AssertionFailure() << "did not end in time\n" << p.le("valgrind.log");
    // Comes before WEXITSTATUS, which means something only for a process that exited by itself.
    if (WIFSIGNALED(*status))
        return ::testing::AssertionFailure() << "signal " << WTERMSIG(*status);
    const int codigo = WEXITSTATUS(*status);
    // Checked before the expected status, so that a memory error is reported as one, with
    // valgrind's log, and not as a mere wrong exit status.
    if (codigo == ERRO_DO_VALGRIND)
        return ::testing::AssertionFailure() << "valgrind found errors:\n" << p.le("valgrind.log");
    if (codigo != esperado)
        return ::testing::AssertionFailure() << "exit status " << codigo << "\n"
                                             << p.saida() << p.le("valgrind.log");
    return ::testing::AssertionSuccess();
}

void partida_inteira(const Partida::Opcoes& o) {
    Partida p(o);
    ASSERT_NO_FATAL_FAILURE(comeca(p, PRAZO_LENTO));
    p.segura(SETAS.direita);
    p.segura(WASD.cima);
    EXPECT_TRUE(chegam(p, em(BORDA_DIREITA, INICIO_UM.y), em(INICIO_DOIS.x, 0), PRAZO_LENTO));
    p.solta_todas();
    p.segura(XK_Escape);
    EXPECT_TRUE(terminou(p, 0));
}

TEST(Memoria, PartidaInteira) {
    partida_inteira(sob_valgrind());
}

// With no shared memory the library sends every frame through the socket, where valgrind sees
// each byte of it: nothing the game shows may be uninitialised.
TEST(Memoria, PartidaInteiraSemMemoriaCompartilhada) {
    Partida::Opcoes o = sob_valgrind();
    o.servidor.sem_memoria_compartilhada = true;
    partida_inteira(o);
}

// One way to make start-up fail. The preparation is a plain function pointer, so the lambdas in
// the table cannot capture anything.
struct Falha {
    const char* nome;
    bool sem_display;
    void (*prepara)(Partida&);
    const char* diz; // what the message must say
};
void PrintTo(const Falha& f, std::ostream* os) {
    *os << f.nome;
}

const Falha falhas[] = {
    {"sem_display", true, [](Partida&) {}, "Could not start the Allegro library"},
    {"modo_grafico", false,
     [](Partida& p) {
         p.pasta().grava("cfg/allegro.cfg", "[system]\nsystem = NONE\n");
         p.define("ALLEGRO", p.pasta().caminho() + "/cfg");
     },
     "Unable to find a suitable graphics driver"},
    {"sem_teclado", false, [](Partida& p) { p.executa(JOGO_SEM_TECLADO); },
     "Could not install the keyboard"},
    {"imagem_faltando", false,
     [](Partida& p) { std::filesystem::remove(p.pasta().caminho() + "/" + IMAGEM_DOIS); },
     "No such file or directory"},
    {"imagem_que_derrubaria_o_leitor", false,
     [](Partida& p) {
         Bmp b; // the width that makes the library's reader write past its buffer
         b.largura = std::int64_t{1} << 30;
         b.altura = 4;
         // Only 100 * 100 * 3 = 30000 bytes of pixels go with a declared width of 2^30 =
         // 1073741824, far above the 16384 the message allows.
         b.pixels.assign(std::size_t{100} * 100 * 3, '\x01');
         p.pasta().grava(IMAGEM_UM, monta(b));
     },
     "between 1 and 16384"},
    {"pixels_alem_de_2_GiB", false,
     [](Partida& p) { grava_alem_de_2gib(p.pasta().caminho() + "/" + IMAGEM_UM); },
     "larger than 64 MiB"},
    {"gigante_em_poucos_bytes", false,
     [](Partida& p) { p.pasta().grava(IMAGEM_DOIS, monta(rle_gigante())); },
     "more than 32 MiB of memory"},
};

class MemoriaNaFalha : public testing::TestWithParam<Falha> {};

TEST_P(MemoriaNaFalha, SaiComMenosUmSemErros) {
    Partida::Opcoes o = sob_valgrind();
    if (GetParam().sem_display)
        o.profundidade = 0;
    Partida p(o);
    // Needs the Partida built, since it changes its folder, environment or program, and must come
    // before the start, when the game would read them.
    GetParam().prepara(p);
    p.inicia();
    // An exit status keeps only the low 8 bits, so -1 arrives as 255.
    EXPECT_TRUE(terminou(p, 255));
    // With no dialog program on the PATH the message comes to standard output, in lines.
    std::string saida = p.saida();
    // A phrase broken across two lines, such as "No such file or" and "directory", is then found
    // whole.
    std::replace(saida.begin(), saida.end(), '\n', ' ');
    EXPECT_NE(saida.find(GetParam().diz), std::string::npos) << p.saida();
}

INSTANTIATE_TEST_SUITE_P(Falhas, MemoriaNaFalha, testing::ValuesIn(falhas),
                         [](const testing::TestParamInfo<Falha>& info) {
                             // Becomes the end of the test's name, so each name in the table must
                             // be unique and hold only letters, digits and underscores.
                             return std::string(info.param.nome);
                         });

} // namespace
