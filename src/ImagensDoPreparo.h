// The pictures of one match's set-up. Set-up asks for player one's picture three times (each
// character's default, then player one's own) and for player two's once. While an object of
// this class is open, a file is read and decoded once, and each request gets a copy of it: with a
// large picture, copies cost far less time than decoding it again, and no more memory.
#ifndef IMAGENSDOPREPARO_H
#define IMAGENSDOPREPARO_H

#include "Motivo.h"

#include <allegro.h>

#include <string>

class ImagensDoPreparo {
public:
    // Opens for the set-up that follows. There is one set-up at a time: opening a second while
    // one is open stops the program, saying so.
    ImagensDoPreparo();
    ~ImagensDoPreparo();
    ImagensDoPreparo(const ImagensDoPreparo&) = delete;
    ImagensDoPreparo& operator=(const ImagensDoPreparo&) = delete;

    // Ends the set-up: releases what is kept, and later requests load the file afresh.
    void Encerra();

    // Whether this set-up is the open one.
    bool getaberta() const { return aberta == this; }

    // As ArquivoBmp::Carrega, through the open set-up when there is one. The caller owns the
    // bitmap it gets.
    static BITMAP* Carrega(const char* caminho, Motivo* motivo = nullptr);

private:
    BITMAP* Copia(Motivo* razao) const;
    void Esquece();

    static ImagensDoPreparo* aberta;

    // The last file asked for, and what loading it gave. Only one is kept: the next file is
    // decoded after this one is released, so two pictures never wait side by side.
    std::string caminho;
    BITMAP* imagem = nullptr;
    Motivo motivo;
};

#endif // IMAGENSDOPREPARO_H
