/* The browser's screen: a 32-bit memory bitmap that every blit to the screen presents on the
 * page's 2D canvas, and then waits, through ASYNCIFY, for the browser's next display refresh. So
 * an unpaced loop runs unchanged, yields to the page once a pass, and every pass is shown. */
#include "allegro.h"
#include "allegro/internal/aintern.h"
#include "plataforma.h"

#include <stdint.h>

/* In tela.js: the canvas sized and its 2D context taken (0 when the page gives none); let go;
 * the screen's own memory handed to the canvas as it stands, and then a wait for the next
 * display refresh. */
extern int web_abre_canvas(int largura, int altura);
extern void web_fecha_canvas(void);
extern void web_apresenta(const void* pixels);

static void* pixels = NULL;
static void (*copia_convertida)(BITMAP*, BITMAP*, int, int, int, int, int, int);

/* Allegro's default 32-bit layout puts red in the lowest byte, as the canvas's RGBA does, but
 * leaves the top byte, the canvas's alpha, at 0. So what reaches the screen is made opaque on
 * the way, in the copy the blit makes anyway (a loop the compiler vectorises under SIMD), and
 * the present needs no pass over the pixels of its own. Drawing straight onto the screen, not
 * through a blit, is not made opaque: the game only blits to it. */
#define OPACO 0xff000000u

static void copia_opaca(BITMAP* origem, BITMAP* destino, int ox, int oy, int dx, int dy, int l,
                        int h) {
    for (int y = 0; y < h; ++y) {
        const uint32_t* restrict o = (const uint32_t*)origem->line[oy + y] + ox;
        uint32_t* restrict d = (uint32_t*)destino->line[dy + y] + dx;
        for (int x = 0; x < l; ++x)
            d[x] = o[x] | OPACO;
    }
}

static void torna_opaco(BITMAP* b, int x0, int y0, int l, int h) {
    for (int y = 0; y < h; ++y) {
        uint32_t* d = (uint32_t*)b->line[y0 + y] + x0;
        for (int x = 0; x < l; ++x)
            d[x] |= OPACO;
    }
}

static void apresenta(void) {
    _web_teclado_quadro();
    web_apresenta(pixels);
}

/* From a memory or system bitmap of the same depth: blit has clipped the rectangle already,
 * and a bitmap blitted onto itself takes another way, so the two never overlap. */
static void blit_da_memoria(BITMAP* origem, BITMAP* destino, int ox, int oy, int dx, int dy, int l,
                            int h) {
    copia_opaca(origem, destino, ox, oy, dx, dy, l, h);
    apresenta();
}

static void blit_do_sistema(BITMAP* origem, BITMAP* destino, int ox, int oy, int dx, int dy, int l,
                            int h) {
    copia_opaca(origem, destino, ox, oy, dx, dy, l, h);
    apresenta();
}

static void blit_convertido(BITMAP* origem, BITMAP* destino, int ox, int oy, int dx, int dy, int l,
                            int h) {
    copia_convertida(origem, destino, ox, oy, dx, dy, l, h);
    torna_opaco(destino, dx, dy, l, h);
    apresenta();
}

static void recusa(const char* motivo) {
    ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text(motivo));
}

static BITMAP* tela_inicia(int largura, int altura, int v_largura, int v_altura, int profundidade) {
    if (profundidade != 32) {
        recusa("The browser's screen takes 32-bit colour only");
        return NULL;
    }
    if (largura <= 0 || altura <= 0 || largura > 8192 || altura > 8192 || v_largura > largura ||
        v_altura > altura) {
        recusa("The browser's screen has no such size, and no virtual screen");
        return NULL;
    }
    if (!web_abre_canvas(largura, altura)) {
        recusa("The page's canvas gives no 2D drawing context");
        return NULL;
    }
    pixels = _AL_MALLOC_ATOMIC((size_t)largura * altura * 4);
    BITMAP* b = pixels
                    ? _make_bitmap(largura, altura, (uintptr_t)pixels, &tela_web, 32, largura * 4)
                    : NULL;
    if (!b) {
        _AL_FREE(pixels);
        pixels = NULL;
        web_fecha_canvas();
        recusa("Not enough memory for the screen");
        return NULL;
    }
    /* The screen's own table, made by _make_bitmap from the memory one: its blits present. */
    copia_convertida = _screen_vtable.blit_between_formats;
    _screen_vtable.blit_from_memory = blit_da_memoria;
    _screen_vtable.blit_from_system = blit_do_sistema;
    _screen_vtable.blit_between_formats = blit_convertido;
    tela_web.w = largura;
    tela_web.h = altura;
    return b;
}

static void tela_encerra(BITMAP* b) {
    (void)b;
    _AL_FREE(pixels);
    pixels = NULL;
    web_fecha_canvas();
}

GFX_DRIVER tela_web = {
    .id = GFX_WEB,
    .name = EMPTY_STRING,
    .desc = EMPTY_STRING,
    .ascii_name = "Web canvas",
    .init = tela_inicia,
    .exit = tela_encerra,
    .linear = TRUE,
    .windowed = TRUE,
};
