// Run by tools/maquina_minima.sh, not by ctest: the command named by JOGO_PLAY runs ./play.sh
// on a fresh minimal machine, which must install and build what it needs, open the game with
// both characters at their places, and end with 0 on Escape.
#include <gtest/gtest.h>

#include "Partida.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <cstdlib>

namespace {

// Installing a compiler and building the game comes first.
constexpr std::chrono::minutes PRAZO_DA_MAQUINA{20};

TEST(MaquinaMinima, PlayAbreOJogoComOsDoisEEscapeTerminaComZero) {
    const char* comando = std::getenv("JOGO_PLAY");
    if (!comando)
        GTEST_SKIP() << "JOGO_PLAY names no command";
    Partida::Opcoes o;
    o.imagens = false; // the game reads the clone's own pictures
    o.executavel = comando;
    Partida p(o);
    p.inicia();
    ASSERT_TRUE(p.acha_janela(PRAZO_DA_MAQUINA)) << p.relato();
    EXPECT_TRUE(p.mostra_os_dois(JOGO_FONTES)) << p.relato();
    p.segura(XK_Escape);
    const auto status = p.jogo().espera_fim();
    ASSERT_TRUE(status.has_value()) << "Escape did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << p.relato();
}

} // namespace
