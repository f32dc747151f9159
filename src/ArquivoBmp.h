// Loading a character's picture. The library's BMP reader trusts the file's header: some headers
// make it write past its buffers or read memory it never set. So every file is looked at here
// first, and only a plain, consistent BMP reaches the reader.
#ifndef ARQUIVOBMP_H
#define ARQUIVOBMP_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>

class ArquivoBmp {
public:
    static constexpr std::int64_t LADO_MAXIMO = 16384;
    // Enough for either header, bit masks and the largest palette.
    static constexpr std::size_t CABECALHO_MAXIMO = 14 + 40 + 12 + 256 * 4;

    // Checks a BMP file of `tamanho` bytes whose first `lidos` bytes are `dados`: the header and
    // palette at least, and as much as BytesParaVerificar asks for. Returns null when the
    // library can read it safely, or why it cannot.
    static const char* Verifica(const unsigned char* dados, std::size_t lidos,
                                std::uint64_t tamanho);

    // How much of a file that starts with this header Verifica needs: the header alone, or for
    // a run-length encoded one its pixel stream as well.
    static std::uint64_t BytesParaVerificar(const unsigned char* dados, std::size_t lidos,
                                            std::uint64_t tamanho);

    // Checks the file and loads it in the current colour depth. On failure returns null and, when
    // `motivo` is given, points it at the reason.
    static BITMAP* Carrega(const char* caminho, const char** motivo = nullptr);
};

#endif // ARQUIVOBMP_H
