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
#include <random>
#include <string>
#include <thread>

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

} // namespace
