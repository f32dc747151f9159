// A BMP file written field by field, for tests that need pictures of a given shape or fault.
#ifndef BMP_H
#define BMP_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

// The fields of a BMP file, plain by default; a test changes the few it needs.
struct Bmp {
    std::uint32_t cabecalho = 40;
    std::int64_t largura = 5, altura = 3;
    std::uint32_t planos = 1, bits = 24, compressao = 0, cores = 0;
    std::int64_t inicio = -1; // where the pixels start; -1: right after header and palette
    std::int64_t paleta = -1; // palette entries written; -1: as many as the header implies
    std::int64_t corte = -1;  // cut the file to this many bytes
    std::string pixels;       // the pixel data; empty: rows of ones (nothing when compressed)
    std::string assinatura = "BM";
};

inline void poe(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i) & 0xff);
}

inline std::string monta(const Bmp& b) {
    const bool os2 = b.cabecalho == 12;
    std::string info;
    poe(info, b.cabecalho, 4);
    if (os2) {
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
        info.resize(std::max<std::size_t>(info.size(), b.cabecalho), '\0');
    }
    if (b.compressao == 3)
        for (std::uint32_t m : {0xf800u, 0x07e0u, 0x001fu})
            poe(info,
                b.bits == 16   ? m
                : m == 0xf800u ? 0xff0000u
                : m == 0x07e0u ? 0xff00u
                               : 0xffu,
                4);
    const std::int64_t entradas = b.paleta >= 0 ? b.paleta
                                  : b.cores     ? b.cores
                                  : b.bits <= 8 ? 1 << b.bits
                                                : 0;
    for (std::int64_t i = 0; i < entradas; ++i)
        poe(info, static_cast<std::uint32_t>(i * 0x010101) & 0xffffff, os2 ? 3 : 4);
    const std::int64_t inicio =
        b.inicio >= 0 ? b.inicio : 14 + static_cast<std::int64_t>(info.size());
    info.resize(std::max<std::int64_t>(inicio - 14, info.size()), '\0');

    std::string pixels = b.pixels;
    if (pixels.empty() && b.compressao != 1 && b.compressao != 2) {
        const std::int64_t linha = (std::max<std::int64_t>(b.largura, 0) * b.bits + 31) / 32 * 4;
        std::int64_t bytes = linha * std::abs(b.altura);
        if (b.corte >= 0)
            bytes = std::min(bytes, b.corte);
        pixels.assign(static_cast<std::size_t>(bytes), '\x01');
    }
    std::string s = b.assinatura;
    poe(s, 14 + info.size() + pixels.size(), 4);
    poe(s, 0, 4);
    poe(s, static_cast<std::uint32_t>(inicio), 4);
    s += info + pixels;
    if (b.corte >= 0)
        s.resize(static_cast<std::size_t>(b.corte));
    return s;
}

#endif // BMP_H
