// A BMP file written field by field, for tests that need pictures of a given shape or fault.
#ifndef BMP_H
#define BMP_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The fields of a BMP file, plain by default; a test changes the few it needs. Headers of 52
// bytes and more carry the colour masks (and from 56 on the alpha mask) inside them; a 40-byte
// one with bit masks is followed by them.
struct Bmp {
    std::uint32_t cabecalho = 40;
    std::int64_t largura = 5, altura = 3; // a negative height: rows stored from the top
    std::uint32_t planos = 1, bits = 24, compressao = 0, cores = 0;
    std::uint32_t mascaras[3] = {}; // red, green, blue; zeros: 5-6-5 at 16 bits, 8-8-8 at 32
    std::uint32_t alfa = 0;
    std::int64_t inicio = -1; // where the pixels start; -1: right after header and palette
    std::int64_t paleta = -1; // palette entries written; -1: as many as the header implies
    std::vector<std::uint32_t> cores_da_paleta; // the entries' colours, 0xRRGGBB; empty: greys
    std::int64_t corte = -1;                    // cut the file to this many bytes
    // The pixel data. Empty: rows of varied bytes, the same picture whichever way its rows are
    // stored (nothing when compressed).
    std::string pixels;
    std::string perfil; // a colour profile after the pixels, in a 124-byte header
    std::string assinatura = "BM";
    std::uint32_t meio_tom = 0; // an OS/2 2.x 64-byte header's halftoning field
};

inline void poe(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i) & 0xff);
}

inline std::uint32_t mascara(const Bmp& b, int i) {
    if (b.mascaras[0] || b.mascaras[1] || b.mascaras[2])
        return b.mascaras[i];
    const std::uint32_t m16[] = {0xf800, 0x07e0, 0x001f}, m32[] = {0xff0000, 0xff00, 0xff};
    return b.bits == 16 ? m16[i] : m32[i];
}

// Byte `o` of stored row `y`, counted from the bottom row, of the default pixels.
inline char padrao(std::int64_t y, std::int64_t o) {
    return static_cast<char>((y * 31 + o * 7 + 1) & 0xff);
}

// The info header, of the size `b` says.
inline std::string cabecalho_de_info(const Bmp& b) {
    std::string info;
    poe(info, b.cabecalho, 4);
    if (b.cabecalho == 12) {
        poe(info, b.largura, 2);
        poe(info, b.altura, 2);
        poe(info, b.planos, 2);
        poe(info, b.bits, 2);
    } else {
        poe(info, static_cast<std::uint32_t>(b.largura), 4);
        poe(info, static_cast<std::uint32_t>(b.altura), 4);
        poe(info, b.planos, 2);
        poe(info, b.bits, 2);
        poe(info, b.compressao, 4);
        poe(info, 0, 4);
        poe(info, 2835, 4);
        poe(info, 2835, 4);
        poe(info, b.cores, 4);
        poe(info, 0, 4);
        if (b.cabecalho == 16) // OS/2 2.x's shortest: the rest is taken as 0
            info.resize(16);
        if (b.cabecalho == 64) { // OS/2 2.x: units, reserved, origin, halftoning and the rest
            std::string os2(24, '\0');
            os2[6] = static_cast<char>(b.meio_tom);
            info += os2;
        }
        if (b.cabecalho >= 52 && b.cabecalho != 64)
            for (int i = 0; i < 3; ++i)
                poe(info, mascara(b, i), 4);
        if (b.cabecalho >= 56 && b.cabecalho != 64)
            poe(info, b.alfa, 4);
        if (b.cabecalho >= 108)
            poe(info, b.perfil.empty() ? 0x73524742 : 0x4d424544, 4); // "sRGB" or "MBED"
        info.resize(std::max<std::size_t>(info.size(), b.cabecalho), '\0');
        if (b.cabecalho >= 124) {
            std::string intencao;
            poe(intencao, 4, 4); // rendering intent: pictures
            info.replace(108, 4, intencao);
        }
    }
    return info;
}

// The default pixels of `b`, as many as its rows take or its cut leaves.
inline std::string pixels_padrao(const Bmp& b) {
    std::string pixels;
    const std::int64_t linha = (std::max<std::int64_t>(b.largura, 0) * b.bits + 31) / 32 * 4;
    const std::int64_t linhas = std::abs(b.altura);
    std::int64_t bytes = linha * linhas;
    if (b.corte >= 0)
        bytes = std::min(bytes, b.corte);
    pixels.resize(static_cast<std::size_t>(bytes));
    for (std::int64_t i = 0; i < bytes; ++i) {
        const std::int64_t guardada = i / linha;
        pixels[static_cast<std::size_t>(i)] =
            padrao(b.altura < 0 ? linhas - 1 - guardada : guardada, i % linha);
    }
    return pixels;
}

inline std::string monta(const Bmp& b) {
    const bool os2 = b.cabecalho == 12;
    std::string info = cabecalho_de_info(b);
    if (b.cabecalho == 40 && b.compressao == 3)
        for (int i = 0; i < 3; ++i)
            poe(info, mascara(b, i), 4);
    const std::int64_t entradas = b.paleta >= 0 ? b.paleta
                                  : b.cores     ? b.cores
                                  : b.bits <= 8 ? 1 << b.bits
                                                : 0;
    for (std::int64_t i = 0; i < entradas; ++i) {
        const auto n = static_cast<std::size_t>(i);
        poe(info,
            n < b.cores_da_paleta.size() ? b.cores_da_paleta[n]
                                         : static_cast<std::uint32_t>(i * 0x010101) & 0xffffff,
            os2 ? 3 : 4);
    }
    const std::int64_t inicio =
        b.inicio >= 0 ? b.inicio : 14 + static_cast<std::int64_t>(info.size());
    // A gap before the pixels holds bytes unlike them, so that reading it as pixels shows.
    if (inicio - 14 > static_cast<std::int64_t>(info.size()))
        info.resize(static_cast<std::size_t>(inicio - 14), '\xa5');

    const bool pixels_dados = !b.pixels.empty() || b.compressao == 1 || b.compressao == 2;
    const std::string pixels = pixels_dados ? b.pixels : pixels_padrao(b);
    std::string s = b.assinatura;
    poe(s, 14 + info.size() + pixels.size() + b.perfil.size(), 4);
    poe(s, 0, 4);
    poe(s, static_cast<std::uint32_t>(inicio), 4);
    if (!b.perfil.empty()) { // where the profile lies, from the info header's start, and its size
        std::string onde;
        poe(onde, info.size() + pixels.size(), 4);
        poe(onde, b.perfil.size(), 4);
        info.replace(112, 8, onde);
    }
    s += info + pixels + b.perfil;
    if (b.corte >= 0)
        s.resize(static_cast<std::size_t>(b.corte));
    return s;
}

// The default picture with `bits` a pixel and the compression given.
inline Bmp com_bits(std::uint32_t bits, std::uint32_t compressao = 0) {
    Bmp b;
    b.bits = bits;
    b.compressao = compressao;
    return b;
}

// `b` with an info header of `cabecalho` bytes.
inline Bmp com_cabecalho(std::uint32_t cabecalho, Bmp b) {
    b.cabecalho = cabecalho;
    return b;
}

// `b` with its rows stored from the top (a negative height).
inline Bmp de_cima(Bmp b) {
    b.altura = -b.altura;
    return b;
}

// A bit-mask picture of `bits` a pixel with these red, green and blue masks.
inline Bmp com_mascaras(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    Bmp m = com_bits(bits, 3);
    m.mascaras[0] = r;
    m.mascaras[1] = g;
    m.mascaras[2] = b;
    return m;
}

// A run-length encoded picture (4 or 8 bits) with this pixel stream, of the default size or
// of `largura` x `altura`.
inline Bmp rle(std::uint32_t bits, const std::string& pixels, std::int64_t largura = 5,
               std::int64_t altura = 3) {
    Bmp b;
    b.bits = bits;
    b.compressao = bits == 8 ? 1 : 2;
    b.largura = largura;
    b.altura = altura;
    b.pixels = pixels;
    return b;
}

// Sound streams for the default 5 x 3 picture. 8 bits: a run of five, end of row, a copy of
// three (padded to a word), end of row, end of picture. 4 bits: the same in nibbles.
inline const std::string RLE8_BOM =
    std::string("\x05\x07\x00\x00\x00\x03\x01\x02\x03\x00\x00\x00\x00\x01", 14);
inline const std::string RLE4_BOM = std::string("\x05\x12\x00\x00\x00\x03\x12\x30\x00\x01", 10);
// Jumps two right and one up, then a run, then the end of the picture.
inline const std::string RLE8_SALTO = std::string("\x00\x02\x01\x01\x02\x07\x00\x01", 8);

// An 8-bit run-length picture of `largura` x `altura` whose every row is empty: a few bytes a
// row, however large the picture says it is.
inline Bmp rle_em_branco(std::int64_t largura, std::int64_t altura) {
    return rle(8,
               std::string(static_cast<std::size_t>(altura) * 2, '\0') + std::string("\x00\x01", 2),
               largura, altura);
}

// A run-length picture of 16384 x 16384 in a few bytes: its stream ends at once. Decoded, it
// would take 256 MiB at 8 bits and a gigabyte at 32.
inline Bmp rle_gigante() {
    return rle(8, std::string("\x00\x01", 2), 16384, 16384);
}

// A run-length stream for a picture of `largura` x `altura`: each row in runs of `corrida`
// pixels of changing values, then the end of the row.
inline std::string corridas(std::int64_t largura, std::int64_t altura, int corrida) {
    std::string s;
    for (std::int64_t y = 0; y < altura; ++y) {
        for (std::int64_t x = 0; x < largura; x += corrida)
            s += {static_cast<char>(std::min<std::int64_t>(corrida, largura - x)),
                  static_cast<char>((x / corrida + y) & 0x77)};
        s += std::string("\x00\x00", 2);
    }
    return s + std::string("\x00\x01", 2);
}

// The slowest picture to decode that the game takes at 32 bits: 4096 x 2048 in single pixels,
// padded to 64 MiB with jumps of nothing, every one of which the reader reads.
inline std::string rle_mais_lenta() {
    std::string s = monta(rle(8, corridas(4096, 2048, 1), 4096, 2048));
    s.resize(s.size() - 2); // the end mark goes after the jumps
    const std::size_t limite = std::size_t{64} << 20;
    s.reserve(limite);
    while (s.size() + 4 + 2 <= limite)
        s += std::string("\x00\x02\x00\x00", 4);
    return s + std::string("\x00\x01", 2);
}

// The start of a 1 x 1 run-length picture whose pixels are said to start 2^31 + 54 bytes in:
// a file made that long (sparse, to cost nothing) once made the reader take a negative palette
// length and decode the run right after the header, which writes far past the picture.
constexpr std::int64_t DESLOCAMENTO_ALEM_DE_2GIB = (std::int64_t{1} << 31) + 54;
inline std::string rle_alem_de_2gib() {
    Bmp b = rle(8, std::string("\xff\x07\x00\x01", 4), 1, 1);
    b.cores = 1;
    b.paleta = 1;
    std::string s = monta(b);
    for (int i = 0; i < 4; ++i) // the offset, written over the one that fits
        s[10 + i] = static_cast<char>(DESLOCAMENTO_ALEM_DE_2GIB >> (8 * i) & 0xff);
    return s;
}

// That picture in a file really past 2 GiB: sparse, so it costs nothing on disk.
inline void grava_alem_de_2gib(const std::string& caminho) {
    std::ofstream(caminho, std::ios::binary) << rle_alem_de_2gib();
    std::filesystem::resize_file(caminho, DESLOCAMENTO_ALEM_DE_2GIB + 64);
}

#endif // BMP_H
