// Fuzz target: any bytes through the picture check and, when it accepts them, through the
// library's own reader from memory, in each colour depth the game can meet.
#include "ArquivoBmp.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    for (int profundidade : {32, 16, 15, 8}) {
        set_color_depth(profundidade);
        if (ArquivoBmp::Verifica(dados, tamanho))
            continue;
        BITMAP* imagem = ArquivoBmp::Decodifica(dados, tamanho);
        if (imagem && bitmap_color_depth(imagem) != profundidade)
            std::abort(); // what the game draws must be in the depth of its screen
        destroy_bitmap(imagem);
    }
    return 0;
}
