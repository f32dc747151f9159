// What the window tests do with a running game, shared by the Linux build's tests and the
// Windows build's under Wine: how a match starts, how the players get somewhere, how it must end.
#ifndef ROTEIROS_H
#define ROTEIROS_H

#include <gtest/gtest.h>

#include "FatosDoJogo.h"
#include "Partida.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <optional>

inline ::testing::AssertionResult saiu_com(std::optional<int> status, int esperado) {
    if (!status)
        return ::testing::AssertionFailure() << "the game did not end in time";
    if (WIFSIGNALED(*status))
        return ::testing::AssertionFailure() << "the game died of signal " << WTERMSIG(*status);
    if (WEXITSTATUS(*status) != esperado)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
    return ::testing::AssertionSuccess();
}

inline std::string onde_estao(const Quadro& q) {
    return "one at " + texto(caixa(q, Cor::Um)) + ", two at " + texto(caixa(q, Cor::Dois));
}

// Waits until player `cor` is shown whole at `onde`.
inline ::testing::AssertionResult chega(Partida& p, Cor cor, Caixa onde,
                                        std::chrono::milliseconds prazo = PRAZO) {
    if (p.espera_quadro([&](const Quadro& q) { return caixa(q, cor) == onde; }, prazo))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << texto(onde) << ", last seen "
                                         << texto(caixa(p.ultimo(), cor)) << "; " << p.relato();
}

// Waits until the two players are shown whole at `um` and `dois`.
inline ::testing::AssertionResult chegam(Partida& p, Caixa um, Caixa dois,
                                         std::chrono::milliseconds prazo = PRAZO) {
    if (p.espera_quadro(
            [&](const Quadro& q) { return caixa(q, Cor::Um) == um && caixa(q, Cor::Dois) == dois; },
            prazo))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected one at " << texto(um) << ", two at " << texto(dois) << "; seen "
           << onde_estao(p.ultimo()) << "; " << p.relato();
}

// Starts the game and waits for its first frame with both fixture characters at their places.
inline void comeca(Partida& p, std::chrono::milliseconds prazo = PRAZO) {
    p.inicia();
    ASSERT_TRUE(p.acha_janela(prazo)) << "no game window appeared: " << p.relato();
    ASSERT_TRUE(chegam(p, INICIO_UM, INICIO_DOIS, prazo));
}

// Escape, held, must end the match with status 0.
inline void termina(Partida& p, std::chrono::milliseconds prazo = PRAZO) {
    p.solta_todas();
    p.segura(XK_Escape);
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(prazo), 0)) << p.relato();
}

// Each player moves only with its own keys, and both can move at once; from the start places.
inline void cada_jogador_so_com_suas_teclas(Partida& p) {
    const int y = INICIO_UM.y;
    p.segura(SETAS.direita);
    EXPECT_TRUE(chega(p, Cor::Um, em(BORDA_DIREITA, y)));
    EXPECT_EQ(caixa(p.ultimo(), Cor::Dois), INICIO_DOIS) << "arrow keys moved player two";
    p.solta(SETAS.direita);

    p.segura(WASD.esquerda);
    EXPECT_TRUE(chega(p, Cor::Dois, em(0, y)));
    EXPECT_EQ(caixa(p.ultimo(), Cor::Um), em(BORDA_DIREITA, y)) << "W, A, S, D moved player one";
    p.solta(WASD.esquerda);

    p.segura(SETAS.cima);
    p.segura(WASD.baixo);
    EXPECT_TRUE(chegam(p, em(BORDA_DIREITA, 0), em(0, BORDA_DE_BAIXO)));
}

#endif // ROTEIROS_H
