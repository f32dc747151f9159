// Shared set-up for the unit tests: the real library with no display, so memory bitmaps, BMP
// loading and key[] work, plus small helpers for building and reading bitmaps.
#ifndef AMBIENTE_H
#define AMBIENTE_H

#include <allegro.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

inline void inicia_biblioteca() {
    static const bool pronta = [] {
        if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
            std::abort();
        return true;
    }();
    (void)pronta;
}

inline void solta_teclas() {
    for (int i = 0; i < KEY_MAX; ++i)
        key[i] = 0;
}

// Owns a bitmap for a test's lifetime.
struct Bitmap {
    BITMAP* bmp;
    explicit Bitmap(BITMAP* b) : bmp(b) {}
    ~Bitmap() { destroy_bitmap(bmp); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
};

inline int rosa() {
    return makecol(255, 0, 255);
}

// A solid w x h picture in the current depth with a pink (masked) square hole at (fx, fy).
inline BITMAP* cria_imagem(int w, int h, int cor, int fx, int fy, int lado) {
    BITMAP* b = create_bitmap(w, h);
    clear_to_color(b, cor);
    if (lado > 0)
        rectfill(b, fx, fy, fx + lado - 1, fy + lado - 1, rosa());
    return b;
}

#endif // AMBIENTE_H
