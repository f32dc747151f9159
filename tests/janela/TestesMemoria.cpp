// The real game under valgrind: a whole match and each way it refuses to start, with no invalid
// access and no block of ours definitely lost.
#include <gtest/gtest.h>

#include "Partida.h"

#include "Bmp.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <filesystem>

namespace {

constexpr int ERRO_DO_VALGRIND = 99;
constexpr std::chrono::seconds PRAZO_LENTO{120};

Partida::Opcoes sob_valgrind() {
    Partida::Opcoes o;
    // Fair scheduling, or the busy frame loop starves the library's input thread.
    o.prefixo = {"/usr/bin/valgrind",   "--fair-sched=yes",
                 "--leak-check=full",   "--errors-for-leak-kinds=definite",
                 "--error-exitcode=99", "--log-file=valgrind.log"};
    return o;
}

::testing::AssertionResult terminou(Partida& p, int esperado) {
    const std::optional<int> status = p.jogo().espera_fim(PRAZO_LENTO);
    if (!status)
        return ::testing::AssertionFailure() << "did not end in time\n" << p.le("valgrind.log");
    if (WIFSIGNALED(*status))
        return ::testing::AssertionFailure() << "signal " << WTERMSIG(*status);
    const int codigo = WEXITSTATUS(*status);
    if (codigo == ERRO_DO_VALGRIND)
        return ::testing::AssertionFailure() << "valgrind found errors:\n" << p.le("valgrind.log");
    if (codigo != esperado)
        return ::testing::AssertionFailure() << "exit status " << codigo << "\n"
                                             << p.saida() << p.le("valgrind.log");
    return ::testing::AssertionSuccess();
}

TEST(Memoria, PartidaInteira) {
    Partida p(sob_valgrind());
    p.inicia();
    ASSERT_TRUE(p.acha_janela(PRAZO_LENTO)) << p.relato();
    auto em = [](int x, int y) { return Caixa{x, y, 100, 100}; };
    ASSERT_TRUE(p.espera_quadro(
        [&](const Quadro& q) {
            return q.caixa(Cor::Um) == em(250, 250) && q.caixa(Cor::Dois) == em(450, 250);
        },
        PRAZO_LENTO))
        << p.relato();
    p.segura(XK_Right);
    p.segura(XK_w);
    EXPECT_TRUE(p.espera_quadro(
        [&](const Quadro& q) {
            return q.caixa(Cor::Um) == em(700, 250) && q.caixa(Cor::Dois) == em(450, 0);
        },
        PRAZO_LENTO))
        << texto(p.ultimo().caixa(Cor::Um)) << " " << texto(p.ultimo().caixa(Cor::Dois)) << "; "
        << p.relato();
    p.solta_todas();
    p.segura(XK_Escape);
    EXPECT_TRUE(terminou(p, 0));
}

struct Falha {
    const char* nome;
    bool sem_display;
    void (*prepara)(Partida&);
};
void PrintTo(const Falha& f, std::ostream* os) {
    *os << f.nome;
}

const Falha falhas[] = {
    {"sem_display", true, [](Partida&) {}},
    {"modo_grafico", false,
     [](Partida& p) {
         p.pasta().grava("cfg/allegro.cfg", "[system]\nsystem = NONE\n");
         p.define("ALLEGRO", p.pasta().caminho() + "/cfg");
     }},
    {"imagem_faltando", false,
     [](Partida& p) {
         std::filesystem::remove(p.pasta().caminho() + "/Arquivos/Imagens/Objeto2.bmp");
     }},
    {"imagem_que_derrubaria_o_leitor", false,
     [](Partida& p) {
         Bmp b; // the width that makes the library's reader write past its buffer
         b.largura = std::int64_t{1} << 30;
         b.altura = 4;
         b.pixels.assign(100 * 100 * 3, '\x01');
         p.pasta().grava("Arquivos/Imagens/Objeto1.bmp", monta(b));
     }},
    {"pixels_alem_de_2_GiB", false,
     [](Partida& p) { grava_alem_de_2gib(p.pasta().caminho() + "/Arquivos/Imagens/Objeto1.bmp"); }},
    {"gigante_em_poucos_bytes", false,
     [](Partida& p) { p.pasta().grava("Arquivos/Imagens/Objeto2.bmp", monta(rle_gigante())); }},
};

class MemoriaNaFalha : public testing::TestWithParam<Falha> {};

TEST_P(MemoriaNaFalha, SaiComMenosUmSemErros) {
    Partida::Opcoes o = sob_valgrind();
    if (GetParam().sem_display)
        o.profundidade = 0;
    Partida p(o);
    GetParam().prepara(p);
    p.inicia();
    EXPECT_TRUE(terminou(p, 255));
}

INSTANTIATE_TEST_SUITE_P(Falhas, MemoriaNaFalha, testing::ValuesIn(falhas),
                         [](const testing::TestParamInfo<Falha>& info) {
                             return std::string(info.param.nome);
                         });

} // namespace
