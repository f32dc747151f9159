/* The browser's system driver, and the lists of drivers the library chooses from. The timer and
 * the mouse are here too: the game installs both and uses neither, so each does just enough for
 * its install call to succeed. The timer's rest waits in place: only the screen's blit may yield
 * to the page, since ASYNCIFY rewrites only the functions on its way. */
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "plataforma.h"

#include <emscripten.h>
#include <string.h>

/* In sistema.js. */
extern void web_mostra_mensagem(const char* texto);

static int sistema_inicia(void) {
    return 0;
}

static void sistema_encerra(void) {}

static void sistema_mensagem(AL_CONST char* texto) {
    /* The library formats a message into this many bytes; as UTF-8 it takes at most thrice. */
    static char utf8[ALLEGRO_MESSAGE_SIZE * 3];
    web_mostra_mensagem(uconvert(texto, U_CURRENT, utf8, U_UTF8, sizeof utf8));
}

static void sistema_nome_do_programa(char* saida, int tamanho) {
    do_uconvert("/jogo", U_ASCII, saida, U_CURRENT, tamanho);
}

/* A page's canvas has no depth to choose: it takes 32-bit pixels. */
static int sistema_profundidade(void) {
    return 32;
}

static int sistema_resolucao(int* largura, int* altura) {
    *largura = 800;
    *altura = 600;
    return 0;
}

SYSTEM_DRIVER sistema_web = {
    .id = SYSTEM_WEB,
    .name = EMPTY_STRING,
    .desc = EMPTY_STRING,
    .ascii_name = "Web browser",
    .init = sistema_inicia,
    .exit = sistema_encerra,
    .get_executable_name = sistema_nome_do_programa,
    .message = sistema_mensagem,
    .desktop_color_depth = sistema_profundidade,
    .get_desktop_resolution = sistema_resolucao,
};

static int temporizador_inicia(void) {
    return 0;
}

static void temporizador_encerra(void) {}

static void temporizador_descansa(unsigned int ms, void (*chamada)(void)) {
    const double fim = emscripten_get_now() + ms;
    while (emscripten_get_now() < fim)
        if (chamada)
            chamada();
}

static TIMER_DRIVER temporizador_web = {
    .id = TIMER_WEB,
    .name = EMPTY_STRING,
    .desc = EMPTY_STRING,
    .ascii_name = "Web timer",
    .init = temporizador_inicia,
    .exit = temporizador_encerra,
    .rest = temporizador_descansa,
};

static int rato_inicia(void) {
    return 0; /* buttons */
}

static void rato_encerra(void) {}

static MOUSE_DRIVER rato_web = {
    .id = MOUSE_WEB,
    .name = EMPTY_STRING,
    .desc = EMPTY_STRING,
    .ascii_name = "Web mouse",
    .init = rato_inicia,
    .exit = rato_encerra,
};

_DRIVER_INFO _system_driver_list[] = {
    {SYSTEM_WEB, &sistema_web, TRUE},
    {SYSTEM_NONE, &system_none, FALSE},
    {0, NULL, 0},
};

_DRIVER_INFO _timer_driver_list[] = {
    {TIMER_WEB, &temporizador_web, TRUE},
    {0, NULL, 0},
};

_DRIVER_INFO _keyboard_driver_list[] = {
    {KEYBOARD_WEB, &teclado_web, TRUE},
    {0, NULL, 0},
};

_DRIVER_INFO _mouse_driver_list[] = {
    {MOUSE_WEB, &rato_web, TRUE},
    {0, NULL, 0},
};

BEGIN_GFX_DRIVER_LIST{GFX_WEB, &tela_web, TRUE},
    END_GFX_DRIVER_LIST

        BEGIN_DIGI_DRIVER_LIST END_DIGI_DRIVER_LIST

            BEGIN_MIDI_DRIVER_LIST END_MIDI_DRIVER_LIST

                BEGIN_JOYSTICK_DRIVER_LIST END_JOYSTICK_DRIVER_LIST
