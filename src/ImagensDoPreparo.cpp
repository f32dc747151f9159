/*
 * Keeps the last picture loaded and hands out copies, so repeated requests for one path decode it
 * once. Carrega finds the open object through a static pointer, reloads when the path changes and
 * lets Copia answer; with none open, it loads directly.
 */
#include "ImagensDoPreparo.h"

#include "ArquivoBmp.h"

#include <cstdio>
#include <cstdlib>

ImagensDoPreparo* ImagensDoPreparo::aberta = nullptr;

ImagensDoPreparo::ImagensDoPreparo() {
    // Taking over would hand the first set-up's requests this one's pictures, and release what it
    // kept under its feet: a fault of the program's own, stopped where it is made.
    if (aberta) {
        static_cast<void>(
            std::fputs("jogo: a set-up is already open: there is one match at a time\n", stderr));
        std::abort();
    }
    aberta = this;
}

ImagensDoPreparo::~ImagensDoPreparo() {
    Encerra();
}

// May run twice, by call and then from the destructor: the second finds nothing to release and
// leaves a set-up opened in between registered.
void ImagensDoPreparo::Encerra() {
    Esquece();
    if (aberta == this)
        aberta = nullptr;
}

void ImagensDoPreparo::Esquece() {
    destroy_bitmap(imagem);
    imagem = nullptr;
    caminho.clear();
    motivo = nullptr;
    lido = false;
}

BITMAP* ImagensDoPreparo::Carrega(const char* caminho, const char** motivo, bool* lido) {
    ImagensDoPreparo* preparo = aberta;
    if (!preparo)
        return ArquivoBmp::Carrega(caminho, motivo, lido);
    if (preparo->caminho != caminho) {
        preparo->Esquece();
        preparo->imagem = ArquivoBmp::Carrega(caminho, &preparo->motivo, &preparo->lido);
        // Set after Esquece, which clears it, and even when loading failed: asking again then
        // repeats the kept reason without another read.
        preparo->caminho = caminho;
    }
    return preparo->Copia(motivo, lido);
}

BITMAP* ImagensDoPreparo::Copia(const char** razao, bool* foi_lido) const {
    BITMAP* copia = nullptr;
    const char* por_que = motivo;
    if (imagem) {
        copia = create_bitmap_ex(bitmap_color_depth(imagem), imagem->w, imagem->h);
        if (copia)
            blit(imagem, copia, 0, 0, 0, 0, imagem->w, imagem->h);
        else
            por_que = "there is not enough memory to hold it";
    }
    if (razao)
        *razao = por_que;
    if (foi_lido)
        *foi_lido = lido;
    return copia;
}
