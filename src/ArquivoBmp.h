// Loading a character's picture: the file is read once, whole and within a size limit; its bytes
// are checked (VerificacaoBmp), framed the way the library's BMP reader expects
// (ReenquadramentoBmp), and decoded by that reader from memory.
#ifndef ARQUIVOBMP_H
#define ARQUIVOBMP_H

#include "Motivo.h"

#include <allegro.h>

#include <cstddef>
#include <vector>

class ArquivoBmp {
public:
    // Reads the whole of a regular file of at most VerificacaoBmp::ARQUIVO_MAXIMO bytes into
    // `dados`. Returns no reason, or why it could not.
    static Motivo Le(const char* caminho, std::vector<unsigned char>& dados);

    // Checks a whole BMP file of `tamanho` bytes against what the reader can decode safely in
    // the current colour depth. Returns no reason when it can, or why it cannot.
    static Motivo Verifica(const unsigned char* dados, std::size_t tamanho);

    // Checks and decodes a BMP file's bytes with the library's reader, in the current colour
    // depth, as load_bitmap would from a file. Null when they are refused.
    static BITMAP* Decodifica(const unsigned char* dados, std::size_t tamanho);

    // Reads, checks and decodes the file. On failure returns null and, when `motivo` is given,
    // sets it to the reason.
    static BITMAP* Carrega(const char* caminho, Motivo* motivo = nullptr);
};

#endif // ARQUIVOBMP_H
