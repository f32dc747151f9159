// The floor for start-up: the library's start-up calls and the same window as the game, then
// an empty frame shown until Escape, with none of the game's own work.
#include <allegro.h>

int main() {
    if (allegro_init() != 0)
        return 1;
    const int profundidade = desktop_color_depth();
    set_color_depth(profundidade ? profundidade : 32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0)
        return 1;
    install_timer();
    install_keyboard();
    install_mouse();
    BITMAP* quadro = create_bitmap(800, 600);
    clear_bitmap(quadro);
    while (!key[KEY_ESC])
        blit(quadro, screen, 0, 0, 0, 0, 800, 600);
    destroy_bitmap(quadro);
    return 0;
}
END_OF_MAIN()
