// What the window tests do with a running game, shared by the Linux build's tests and the
// Windows build's under Wine: start places, keys, and how a match must end.
#ifndef ROTEIROS_H
#define ROTEIROS_H

#include "Partida.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <optional>

inline const Caixa INICIO_UM{250, 250, 100, 100};
inline const Caixa INICIO_DOIS{450, 250, 100, 100};

struct Teclas {
    KeySym cima, baixo, direita, esquerda;
};
inline const Teclas SETAS{XK_Up, XK_Down, XK_Right, XK_Left};
inline const Teclas WASD{XK_w, XK_s, XK_d, XK_a};

inline Caixa em(int x, int y) {
    return {x, y, 100, 100};
}

inline ::testing::AssertionResult saiu_com(std::optional<int> status, int esperado) {
    if (!status)
        return ::testing::AssertionFailure() << "the game did not end in time";
    if (WIFSIGNALED(*status))
        return ::testing::AssertionFailure() << "the game died of signal " << WTERMSIG(*status);
    if (WEXITSTATUS(*status) != esperado)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
    return ::testing::AssertionSuccess();
}

// Starts the game and waits for its first frame with both fixture characters at their places.
inline void comeca(Partida& p, std::chrono::milliseconds prazo = PRAZO) {
    p.inicia();
    ASSERT_TRUE(p.acha_janela(prazo)) << "no game window appeared: " << p.relato();
    ASSERT_TRUE(p.espera_quadro(
        [](const Quadro& q) {
            return q.caixa(Cor::Um) == INICIO_UM && q.caixa(Cor::Dois) == INICIO_DOIS;
        },
        prazo))
        << "seen: one at " << texto(p.ultimo().caixa(Cor::Um)) << ", two at "
        << texto(p.ultimo().caixa(Cor::Dois)) << "; " << p.relato();
}

// Escape, held, must end the match with status 0.
inline void termina(Partida& p, std::chrono::milliseconds prazo = PRAZO) {
    p.solta_todas();
    p.segura(XK_Escape);
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(prazo), 0)) << p.relato();
}

// Waits until player `cor` is shown whole at `onde`.
inline ::testing::AssertionResult chega(Partida& p, Cor cor, Caixa onde) {
    if (p.espera_quadro([&](const Quadro& q) { return q.caixa(cor) == onde; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << texto(onde) << ", last seen "
                                         << texto(p.ultimo().caixa(cor)) << "; " << p.relato();
}

// Each player moves only with its own keys, and both can move at once; from the start places.
inline void cada_jogador_so_com_suas_teclas(Partida& p) {
    p.segura(XK_Right);
    EXPECT_TRUE(chega(p, Cor::Um, em(700, 250)));
    EXPECT_EQ(p.ultimo().caixa(Cor::Dois), INICIO_DOIS) << "arrow keys moved player two";
    p.solta(XK_Right);

    p.segura(XK_a);
    EXPECT_TRUE(chega(p, Cor::Dois, em(0, 250)));
    EXPECT_EQ(p.ultimo().caixa(Cor::Um), em(700, 250)) << "W, A, S, D moved player one";
    p.solta(XK_a);

    p.segura(XK_Up);
    p.segura(XK_s);
    EXPECT_TRUE(p.espera_quadro([](const Quadro& q) {
        return q.caixa(Cor::Um) == em(700, 0) && q.caixa(Cor::Dois) == em(0, 500);
    })) << "one at "
        << texto(p.ultimo().caixa(Cor::Um)) << ", two at " << texto(p.ultimo().caixa(Cor::Dois));
}

#endif // ROTEIROS_H
