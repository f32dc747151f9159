// Run by tools/maquina_minima.sh, not by ctest: the command named by JOGO_PLAY runs ./play.sh
// on a fresh minimal machine, which must install and build what it needs, open the game with
// both characters at their places, and end with 0 on Escape.
#include <gtest/gtest.h>

#include "Partida.h"
#include "Roteiros.h"

#include <X11/keysym.h>

#include <cstdlib>

namespace {

// Installing a compiler and building the game comes first.
constexpr std::chrono::minutes PRAZO_DA_MAQUINA{20};

TEST(MaquinaMinima, PlayAbreOJogoComOsDoisEEscapeTerminaComZero) {
    const char* comando = std::getenv("JOGO_PLAY");
    ASSERT_TRUE(comando && *comando)
        << "JOGO_PLAY must name the command that runs ./play.sh on the minimal machine";
    Partida::Opcoes o = opcoes_do_jogo(false); // the game reads the clone's own pictures
    o.executavel = comando;
    Partida p(o);
    p.inicia();
    ASSERT_TRUE(p.acha_janela(PRAZO_DA_MAQUINA)) << p.relato();
    EXPECT_TRUE(mostra_os_dois(p, JOGO_FONTES)) << p.relato();
    termina(p);
}

} // namespace
