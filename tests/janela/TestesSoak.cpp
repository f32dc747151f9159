// A long match of random play: every second each of the players' eight keys is held or let go at
// random, and the game's resident memory is sampled. After the first ten seconds it may not grow
// by more than 256 KiB; the game must not die, and Escape must still end it with 0.
// JOGO_SOAK_SEGUNDOS says how long it plays (30 seconds unless set; tools/soak.sh sets it). The
// keys come from a random seed, printed first; JOGO_SOAK_SEMENTE gives one back, so that a failure
// is played again with the same keys at the same seconds (the game's own pace is not replayed).
#include <gtest/gtest.h>

#include "Partida.h"
#include "Roteiros.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long CRESCIMENTO_MAXIMO_KIB = 256;
constexpr std::chrono::seconds AQUECIMENTO{10}; // start-up settles within this

TEST(Soak, JogoAleatorioNaoCresceNaMemoriaEEscapeTerminaComZero) {
    long segundos = 30;
    if (const char* valor = std::getenv("JOGO_SOAK_SEGUNDOS")) {
        char* fim = nullptr;
        segundos = std::strtol(valor, &fim, 10);
        ASSERT_TRUE(*valor && !*fim && segundos >= 15)
            << "JOGO_SOAK_SEGUNDOS must be a whole number of seconds, 15 or more; it is \"" << valor
            << "\"";
    }
    unsigned semente = std::random_device{}();
    if (const char* valor = std::getenv("JOGO_SOAK_SEMENTE")) {
        char* fim = nullptr;
        errno = 0;
        const unsigned long lida = std::strtoul(valor, &fim, 10);
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(*valor)) && !*fim && errno == 0 &&
                    lida <= std::numeric_limits<unsigned>::max())
            << "JOGO_SOAK_SEMENTE must be a whole number from 0 to "
            << std::numeric_limits<unsigned>::max() << "; it is \"" << valor << "\"";
        semente = static_cast<unsigned>(lida);
    }
    std::cout << "soak: random play from seed " << semente << "; to play it again: tools/soak.sh "
              << "MINUTES " << semente << " (or JOGO_SOAK_SEMENTE=" << semente << ")" << std::endl;
    SCOPED_TRACE("random play from seed " + std::to_string(semente));
    std::mt19937 sorteio(semente);

    Partida p(opcoes_do_jogo());
    ASSERT_NO_FATAL_FAILURE(comeca(p));
    const KeySym teclas[] = {SETAS.cima, SETAS.baixo, SETAS.direita, SETAS.esquerda,
                             WASD.cima,  WASD.baixo,  WASD.direita,  WASD.esquerda};
    long base = -1, maximo = 0;
    int amostras = 0;
    const auto inicio = Relogio::now();
    while (Relogio::now() - inicio < std::chrono::seconds(segundos)) {
        p.solta_todas();
        for (KeySym t : teclas)
            if (sorteio() % 3 == 0)
                p.segura(t);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long agora = p.jogo().vivo() ? memoria_kib(p.jogo().pid(), "VmRSS") : -1;
        ASSERT_GT(agora, 0) << "the game died; " << p.relato();
        ++amostras;
        if (Relogio::now() - inicio >= AQUECIMENTO) {
            if (base < 0)
                base = agora;
            maximo = std::max(maximo, agora);
        }
    }
    std::cout << "soak: " << segundos << " s, " << amostras << " samples; resident memory at "
              << AQUECIMENTO.count() << " s: " << base << " KiB; highest after: " << maximo
              << " KiB; growth: " << maximo - base << " KiB (limit " << CRESCIMENTO_MAXIMO_KIB
              << ")" << std::endl;
    termina(p);
    EXPECT_LE(maximo - base, CRESCIMENTO_MAXIMO_KIB) << "resident memory grew";
}

// Many games started at the same moment, each in a server of its own as the window tests run
// them, twice as many as the machine has cores, round after round: every one must open its window
// and end with 0 on Escape. A start that fails only when the machine is busy shows here, with
// what the game said.
TEST(Soak, MuitosJogosComecamLadoALado) {
    const int lado_a_lado =
        std::clamp(2 * static_cast<int>(std::thread::hardware_concurrency()), 4, 32);
    constexpr int RODADAS = 4;
    for (int rodada = 1; rodada <= RODADAS; ++rodada) {
        SCOPED_TRACE("round " + std::to_string(rodada) + " of " + std::to_string(RODADAS) + ", " +
                     std::to_string(lado_a_lado) + " games side by side");
        std::vector<std::unique_ptr<Partida>> partidas;
        partidas.reserve(static_cast<std::size_t>(lado_a_lado));
        for (int i = 0; i < lado_a_lado; ++i)
            partidas.push_back(std::make_unique<Partida>(opcoes_do_jogo()));
        for (auto& p : partidas)
            p->inicia();
        for (auto& p : partidas) {
            // Keys are read once the first frame is drawn.
            if (!p->acha_janela() || !chegam(*p, INICIO_UM, INICIO_DOIS)) {
                ADD_FAILURE() << "no match began: " << p->relato();
                continue;
            }
            p->segura(XK_Escape);
        }
        for (auto& p : partidas)
            EXPECT_TRUE(saiu_com(p->jogo().espera_fim(), 0)) << p->relato();
    }
}

// How many of the game's windows the server at `display` shows (-1: it could not be asked). Asked
// from a child process of its own: a connection that comes while the server resets is dropped,
// and the first write to it ends the process that made it.
int janelas_abertas(const std::string& display) {
    const pid_t filho = fork();
    if (filho == 0) {
        Display* dpy = XOpenDisplay(display.c_str());
        _exit(dpy ? static_cast<int>(
                        std::min<std::size_t>(janelas_da_classe(dpy, "allegro").size(), 100))
                  : 101);
    }
    int status = 0;
    if (filho < 0 || waitpid(filho, &status, 0) != filho || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 100)
        return -1;
    return WEXITSTATUS(status);
}

// Games started just as an X server that resets when its last client leaves (as xvfb-run's does)
// is resetting: it drops the connections that come meanwhile, and a game must ride that out
// rather than refuse as if there were no display. Each round many games share the server, each
// must open its window, and once they are killed the server is left with no client, so that the
// next round starts while it resets.
TEST(Soak, JogosComecamEnquantoOServidorReinicia) {
    const int lado_a_lado =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 4, 16);
    constexpr int RODADAS = 20;
    ModoDoServidor modo;
    modo.reinicia = true;
    const Servidor servidor(24, modo);
    const Pasta pasta("reinicio");
    pasta.grava(IMAGEM_UM, bmp_personagem(false));
    pasta.grava(IMAGEM_DOIS, bmp_personagem(true));
    const std::map<std::string, std::string> env{{"DISPLAY", servidor.nome()},
                                                 {"HOME", pasta.caminho()},
                                                 {"PATH", pasta.caminho() + "/bin"}};
    auto saida = [&](int i) { return pasta.caminho() + "/saida" + std::to_string(i) + ".txt"; };
    for (int rodada = 1; rodada <= RODADAS; ++rodada) {
        SCOPED_TRACE("round " + std::to_string(rodada) + " of " + std::to_string(RODADAS) + ", " +
                     std::to_string(lado_a_lado) + " games");
        std::vector<std::unique_ptr<Processo>> jogos;
        jogos.reserve(static_cast<std::size_t>(lado_a_lado));
        for (int i = 0; i < lado_a_lado; ++i)
            jogos.push_back(std::make_unique<Processo>(std::vector<std::string>{JOGO_EXECUTAVEL},
                                                       env, pasta.caminho(), saida(i)));
        int janelas = 0;
        espera_ate([&] {
            janelas = janelas_abertas(servidor.nome());
            return janelas == lado_a_lado ||
                   std::any_of(jogos.begin(), jogos.end(), [](auto& j) { return !j->vivo(); });
        });
        int perdidos = 0;
        for (int i = 0; i < lado_a_lado; ++i)
            if (Processo& jogo = *jogos[static_cast<std::size_t>(i)]; !jogo.vivo()) {
                // A connection the server took just before it reset is dropped after the library
                // has started: Xlib then ends the game with its message and 1, which no retry can
                // follow. That one way is counted; any other is a failure.
                const std::string dito = le_arquivo(saida(i));
                if (saiu_com(jogo.espera_fim(), 1) &&
                    dito.find("fatal IO error") != std::string::npos) {
                    ++perdidos;
                    continue;
                }
                const auto fim = saiu_com(jogo.espera_fim(), 0);
                ADD_FAILURE() << "a game ended at once (" << (fim ? "exit status 0" : fim.message())
                              << "); it said: \"" << dito << "\"";
            }
        if (perdidos > 0)
            std::cout << "soak: round " << rodada << ": " << perdidos
                      << " games lost their connection as the server reset" << std::endl;
        else
            EXPECT_EQ(janelas, lado_a_lado) << "windows open";
        jogos.clear(); // killed: the server resets as the last of them leaves
    }
}

} // namespace
