// The check in front of the library's BMP reader. The reader trusts every field of a file: some
// headers make it write past its buffers, read memory it never set, or ask for gigabytes. This
// decides, from the bytes alone, whether the reader can decode a file safely once the file is
// framed the way the reader expects (see ReenquadramentoBmp), and says where everything lies.
#ifndef VERIFICACAOBMP_H
#define VERIFICACAOBMP_H

#include "Motivo.h"

#include <cstddef>
#include <cstdint>

// Where a checked file keeps what the reader needs.
struct FormaBmp {
    bool os2 = false;                // a 12-byte OS/2 header; any other kind is a Windows one
    std::int64_t largura = 0;        // in pixels
    std::int64_t altura = 0;         // in pixels, whichever way the rows run
    bool de_cima_para_baixo = false; // rows stored from the top
    std::uint32_t bits = 0;          // per pixel
    std::uint32_t compressao = 0;    // as the file says: none, RLE8, RLE4 or bit masks
    std::uint32_t mascaras[3] = {};  // red, green and blue, at 16 and 32 bits
    bool expande = false;            // masks the reader lacks: pixels rewritten at 8-8-8
    std::uint32_t alfa = 0;          // the alpha mask the game reads, when it reads one
    bool alfa_binario = false;       // alpha only if it is all 0 and 255 (40-byte headers)
    std::size_t paleta = 0;          // where the palette starts
    std::uint32_t entradas = 0;      // palette entries, 3 bytes each in OS/2 files and 4 otherwise
    std::size_t pixels = 0;          // where the pixels start
    std::size_t linha = 0;           // bytes a stored row takes, padding included (uncompressed)
    std::size_t bytes = 0;           // pixel bytes the reader takes that the file holds
    std::size_t faltam = 0;          // padding bytes missing at the very end of the file (0 to 3)
    bool recorta = false;            // run-length pixels pass their row's end, to be cut there
    bool sem_fim = false;            // a run-length stream that stops at its last pixel, unmarked
};

class VerificacaoBmp {
public:
    static constexpr std::int64_t LADO_MAXIMO = 16384;
    // The largest file read, and the most memory one decoded picture may take, either as the
    // reader first decodes it or in the colour depth in force. Together they keep the game
    // under 256 MiB while it loads its pictures.
    static constexpr std::size_t ARQUIVO_MAXIMO = std::size_t{64} << 20;
    static constexpr std::uint64_t IMAGEM_MAXIMA = std::uint64_t{32} << 20;

    // Checks a whole BMP file of `tamanho` bytes against what the reader can decode safely in
    // the current colour depth. Returns no reason when it can, filling `saida` when given, or
    // why it cannot.
    static Motivo Verifica(const unsigned char* dados, std::size_t tamanho,
                           FormaBmp* saida = nullptr);
};

#endif // VERIFICACAOBMP_H
