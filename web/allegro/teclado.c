/* The browser's keyboard: the keys that the page's keyboard, touch controls and gamepads hold
 * (teclado.js), as Allegro's scancodes. The events arrive only while the program waits for a
 * display refresh, so a key pressed and released within one wait would come and go unseen: its
 * release is held back until the next frame is shown, and such a tap is seen by exactly one
 * pass. Keys held when the canvas loses the focus are let go. */
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "plataforma.h"

#include <emscripten.h>

/* In teclado.js: the page's code for each scancode; listening on the page's canvas (0 when it
 * has none), and no more. */
extern void web_conhece_tecla(const char* codigo, int scancode);
extern int web_ouve_teclado(void);
extern void web_deixa_teclado(void);
/* In teclado.js: the gamepads' keys, as the pads hold them now. */
extern void web_le_controles(void);

static const struct {
    const char* codigo;
    /* No entry may use 0: both the listener and web_tecla take it to mean no key. */
    int scancode;
} teclas[] = {
    {"KeyA", KEY_A},
    {"KeyB", KEY_B},
    {"KeyC", KEY_C},
    {"KeyD", KEY_D},
    {"KeyE", KEY_E},
    {"KeyF", KEY_F},
    {"KeyG", KEY_G},
    {"KeyH", KEY_H},
    {"KeyI", KEY_I},
    {"KeyJ", KEY_J},
    {"KeyK", KEY_K},
    {"KeyL", KEY_L},
    {"KeyM", KEY_M},
    {"KeyN", KEY_N},
    {"KeyO", KEY_O},
    {"KeyP", KEY_P},
    {"KeyQ", KEY_Q},
    {"KeyR", KEY_R},
    {"KeyS", KEY_S},
    {"KeyT", KEY_T},
    {"KeyU", KEY_U},
    {"KeyV", KEY_V},
    {"KeyW", KEY_W},
    {"KeyX", KEY_X},
    {"KeyY", KEY_Y},
    {"KeyZ", KEY_Z},
    {"Digit0", KEY_0},
    {"Digit1", KEY_1},
    {"Digit2", KEY_2},
    {"Digit3", KEY_3},
    {"Digit4", KEY_4},
    {"Digit5", KEY_5},
    {"Digit6", KEY_6},
    {"Digit7", KEY_7},
    {"Digit8", KEY_8},
    {"Digit9", KEY_9},
    {"Numpad0", KEY_0_PAD},
    {"Numpad1", KEY_1_PAD},
    {"Numpad2", KEY_2_PAD},
    {"Numpad3", KEY_3_PAD},
    {"Numpad4", KEY_4_PAD},
    {"Numpad5", KEY_5_PAD},
    {"Numpad6", KEY_6_PAD},
    {"Numpad7", KEY_7_PAD},
    {"Numpad8", KEY_8_PAD},
    {"Numpad9", KEY_9_PAD},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
    {"Escape", KEY_ESC},
    {"Backquote", KEY_TILDE},
    {"Minus", KEY_MINUS},
    {"Equal", KEY_EQUALS},
    {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"BracketLeft", KEY_OPENBRACE},
    {"BracketRight", KEY_CLOSEBRACE},
    {"Enter", KEY_ENTER},
    {"Semicolon", KEY_COLON},
    {"Quote", KEY_QUOTE},
    {"Backslash", KEY_BACKSLASH},
    {"IntlBackslash", KEY_BACKSLASH2},
    {"Comma", KEY_COMMA},
    {"Period", KEY_STOP},
    {"Slash", KEY_SLASH},
    {"Space", KEY_SPACE},
    {"Insert", KEY_INSERT},
    {"Delete", KEY_DEL},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"PageUp", KEY_PGUP},
    {"PageDown", KEY_PGDN},
    {"ArrowLeft", KEY_LEFT},
    {"ArrowRight", KEY_RIGHT},
    {"ArrowUp", KEY_UP},
    {"ArrowDown", KEY_DOWN},
    {"NumpadDivide", KEY_SLASH_PAD},
    {"NumpadMultiply", KEY_ASTERISK},
    {"NumpadSubtract", KEY_MINUS_PAD},
    {"NumpadAdd", KEY_PLUS_PAD},
    {"NumpadDecimal", KEY_DEL_PAD},
    {"NumpadEnter", KEY_ENTER_PAD},
    {"PrintScreen", KEY_PRTSCR},
    {"Pause", KEY_PAUSE},
    {"IntlRo", KEY_ABNT_C1},
    {"IntlYen", KEY_YEN},
    {"KanaMode", KEY_KANA},
    {"Convert", KEY_CONVERT},
    {"NonConvert", KEY_NOCONVERT},
    {"NumpadEqual", KEY_EQUALS_PAD},
    {"ShiftLeft", KEY_LSHIFT},
    {"ShiftRight", KEY_RSHIFT},
    {"ControlLeft", KEY_LCONTROL},
    {"ControlRight", KEY_RCONTROL},
    {"AltLeft", KEY_ALT},
    {"AltRight", KEY_ALTGR},
    {"MetaLeft", KEY_LWIN},
    {"MetaRight", KEY_RWIN},
    {"ContextMenu", KEY_MENU},
    {"ScrollLock", KEY_SCRLOCK},
    {"NumLock", KEY_NUMLOCK},
    {"CapsLock", KEY_CAPSLOCK},
};

/* Pressed during the wait now under way; released during the wait they were pressed in. */
static unsigned char novas[KEY_MAX];
static unsigned char adiadas[KEY_MAX];

/* Called from the listeners as _web_tecla; EMSCRIPTEN_KEEPALIVE keeps it in the build although no
   C code calls it. */
EMSCRIPTEN_KEEPALIVE void web_tecla(int scancode, int ascii, int pressionada) {
    /* The scancode indexes arrays of KEY_MAX entries, so anything outside 1 to KEY_MAX - 1 is
       dropped. */
    if (scancode <= 0 || scancode >= KEY_MAX)
        return;
    if (pressionada) {
        /* Down, up, down within one wait ends with the key held: the second press cancels the
           pending release, and since key is still set no second press is reported. */
        adiadas[scancode] = 0;
        if (!key[scancode]) {
            _handle_key_press(ascii, scancode);
            novas[scancode] = 1;
        }
    } else if (novas[scancode]) {
        /* The key stays down in Allegro's state for now; only the mark records that it has been
           let go. */
        adiadas[scancode] = 1;
    } else if (key[scancode]) {
        _handle_key_release(scancode);
    }
}

/* On loss of focus the keyup would go elsewhere, so held keys are released here without waiting
   for a frame, even fresh taps. */
EMSCRIPTEN_KEEPALIVE void web_solta_todas(void) {
    for (int i = 1; i < KEY_MAX; ++i) {
        /* Both marks go too, or the next frame would release the key a second time. */
        novas[i] = adiadas[i] = 0;
        if (key[i])
            _handle_key_release(i);
    }
}

void _web_teclado_quadro(void) {
    web_le_controles();
    for (int i = 1; i < KEY_MAX; ++i) {
        if (adiadas[i])
            _handle_key_release(i);
        novas[i] = adiadas[i] = 0;
    }
}

static int teclado_inicia(void) {
    /* The table has to come first: its first entry creates the Module object that web_ouve_teclado
       reads. */
    for (unsigned i = 0; i < sizeof teclas / sizeof teclas[0]; ++i)
        web_conhece_tecla(teclas[i].codigo, teclas[i].scancode);
    /* Without a canvas that takes listeners, -1 makes the keyboard's installation fail. */
    return web_ouve_teclado() ? 0 : -1;
}

static void teclado_encerra(void) {
    web_deixa_teclado();
    web_solta_todas();
}

/* With autorepeat off here and the browser's repeats dropped by the listener, a held key counts as
   one press. */
KEYBOARD_DRIVER teclado_web = {
    .id = KEYBOARD_WEB,
    .name = EMPTY_STRING,
    .desc = EMPTY_STRING,
    .ascii_name = "Web keyboard",
    .autorepeat = FALSE,
    .init = teclado_inicia,
    .exit = teclado_encerra,
};
