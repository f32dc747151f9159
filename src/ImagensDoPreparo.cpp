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
    motivo = {};
}

BITMAP* ImagensDoPreparo::Carrega(const char* caminho, Motivo* motivo) {
    ImagensDoPreparo* preparo = aberta;
    if (!preparo)
        return ArquivoBmp::Carrega(caminho, motivo);
    if (preparo->caminho != caminho) {
        preparo->Esquece();
        preparo->imagem = ArquivoBmp::Carrega(caminho, &preparo->motivo);
        preparo->caminho = caminho;
    }
    return preparo->Copia(motivo);
}

BITMAP* ImagensDoPreparo::Copia(Motivo* razao) const {
    BITMAP* copia = nullptr;
    Motivo por_que = motivo;
    if (imagem) {
        copia = create_bitmap_ex(bitmap_color_depth(imagem), imagem->w, imagem->h);
        if (copia)
            blit(imagem, copia, 0, 0, 0, 0, imagem->w, imagem->h);
        else
            por_que = Motivo::Tipo::SemMemoriaParaCopiar; // the picture itself is fine
    }
    if (razao)
        *razao = por_que;
    return copia;
}
