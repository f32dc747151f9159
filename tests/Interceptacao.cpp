/*
 * Replaces three Allegro functions by defining the same names, each forwarding to the next
 * definition the dynamic linker finds. Calls whose return address lies in the library go straight
 * through; the others add to one shared history, which desequilibrio replays to find unmatched
 * releases.
 */
#include "Interceptacao.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

namespace interceptacao {
std::vector<BITMAP*> liberados;
int largura_que_falha = 0;

namespace {
std::vector<std::pair<BITMAP*, bool>> historia; // each bitmap, and whether it came or went
}

long vezes_liberado(BITMAP* b) {
    return std::count(liberados.begin(), liberados.end(), b);
}

void recebido(BITMAP* b) {
    if (b)
        historia.emplace_back(b, true);
}

// Leaves `liberados` alone, so vezes_liberado still counts releases made before this call.
void esquece() {
    historia.clear();
}

std::string desequilibrio() {
    std::map<BITMAP*, bool> vivos; // each address, and whether it is held now
    std::ostringstream erro;
    for (const auto& [b, veio] : historia) {
        // An address not seen before starts as false, so releasing a bitmap that was never
        // received is reported too. Received, released, released gives one error, at the third
        // event.
        if (!veio && !vivos[b])
            erro << "bitmap " << b << " released while not held; ";
        vivos[b] = veio;
    }
    for (const auto& [b, vivo] : vivos)
        if (vivo)
            erro << "bitmap " << b << " never released; ";
    return erro.str();
}
} // namespace interceptacao

// RTLD_NEXT skips this object's own definition; a plain lookup could find the wrapper again and
// recurse without end.
template <typename F> static F real(const char* nome) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's void* to a function
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

// The library calls these for its own scratch bitmaps too (while loading a file, say); only the
// program's calls are of interest.
static bool da_biblioteca(void* retorno) {
    Dl_info info;
    // An address dladdr cannot place in a loaded object counts as the program's.
    return dladdr(retorno, &info) && info.dli_fname && std::strstr(info.dli_fname, "liballeg");
}

extern "C" void destroy_bitmap(BITMAP* bmp) {
    static const auto original = real<void (*)(BITMAP*)>("destroy_bitmap");
    if (bmp && !da_biblioteca(__builtin_return_address(0))) {
        interceptacao::liberados.push_back(bmp);
        interceptacao::historia.emplace_back(bmp, false);
    }
    original(bmp);
}

extern "C" BITMAP* create_bitmap(int largura, int altura) {
    static const auto original = real<BITMAP* (*)(int, int)>("create_bitmap");
    if (da_biblioteca(__builtin_return_address(0)))
        return original(largura, altura);
    // Returns before recorded, so a forced failure leaves no bitmap waiting for a release.
    if (largura == interceptacao::largura_que_falha)
        return nullptr;
    BITMAP* b = original(largura, altura);
    interceptacao::recebido(b);
    return b;
}

extern "C" BITMAP* create_bitmap_ex(int profundidade, int largura, int altura) {
    static const auto original = real<BITMAP* (*)(int, int, int)>("create_bitmap_ex");
    if (da_biblioteca(__builtin_return_address(0)))
        return original(profundidade, largura, altura);
    if (largura == interceptacao::largura_que_falha)
        return nullptr;
    BITMAP* b = original(profundidade, largura, altura);
    interceptacao::recebido(b);
    return b;
}
