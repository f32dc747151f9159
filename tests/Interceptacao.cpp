#include "Interceptacao.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace interceptacao {
std::vector<BITMAP*> liberados;
int largura_que_falha = 0;

long vezes_liberado(BITMAP* b) {
    return std::count(liberados.begin(), liberados.end(), b);
}
} // namespace interceptacao

template <typename F> static F real(const char* nome) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's void* to a function
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

// The library calls these for its own scratch bitmaps too (while loading a file, say); only the
// program's calls are of interest.
static bool da_biblioteca(void* retorno) {
    Dl_info info;
    return dladdr(retorno, &info) && info.dli_fname && std::strstr(info.dli_fname, "liballeg");
}

extern "C" void destroy_bitmap(BITMAP* bmp) {
    static const auto original = real<void (*)(BITMAP*)>("destroy_bitmap");
    if (bmp && !da_biblioteca(__builtin_return_address(0)))
        interceptacao::liberados.push_back(bmp);
    original(bmp);
}

extern "C" BITMAP* create_bitmap(int largura, int altura) {
    static const auto original = real<BITMAP* (*)(int, int)>("create_bitmap");
    if (largura == interceptacao::largura_que_falha && !da_biblioteca(__builtin_return_address(0)))
        return nullptr;
    return original(largura, altura);
}
