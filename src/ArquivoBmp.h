// Loading a character's picture. The library's BMP reader trusts the file's header: some headers
// make it write past its buffers, read memory it never set, or ask for gigabytes. So each file
// is read once, with a size limit, its bytes are checked here, and the library's own reader then
// decodes those same bytes from memory.
#ifndef ARQUIVOBMP_H
#define ARQUIVOBMP_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>

class ArquivoBmp {
public:
    static constexpr std::int64_t LADO_MAXIMO = 16384;
    // The largest file read, and the most memory one decoded picture may take, either as the
    // reader first decodes it or in the colour depth in force. Together they keep the game
    // under 256 MiB while it loads its pictures.
    static constexpr std::size_t ARQUIVO_MAXIMO = std::size_t{64} << 20;
    static constexpr std::uint64_t IMAGEM_MAXIMA = std::uint64_t{32} << 20;

    // Checks a whole BMP file of `tamanho` bytes against what the reader can decode safely in
    // the current colour depth. Returns null when it can, or why it cannot.
    static const char* Verifica(const unsigned char* dados, std::size_t tamanho);

    // Decodes checked bytes with the library's BMP reader, in the current colour depth, as
    // load_bitmap would from a file. Null when the reader refuses them.
    static BITMAP* Decodifica(const unsigned char* dados, std::size_t tamanho);

    // Reads, checks and decodes the file. On failure returns null and, when `motivo` is given,
    // points it at the reason.
    static BITMAP* Carrega(const char* caminho, const char** motivo = nullptr);
};

#endif // ARQUIVOBMP_H
