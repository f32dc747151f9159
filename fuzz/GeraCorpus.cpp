// Writes the fuzz target's seed corpus: one small file of every kind the picture check accepts.
// Run through tools/gera_corpus.sh; the corpus is committed.
#include "Bmp.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

// The 12-byte header is what makes this the OS/2 layout; everything else stays as `com_bits` sets
// it.
Bmp os2(std::uint32_t bits) {
    Bmp b = com_bits(bits);
    b.cabecalho = 12;
    return b;
}

// Fully transparent, opaque and half transparent pixels under an alpha mask.
Bmp com_alfa(std::uint32_t bits) {
    // Both depths use compression 3, bit masks, under a 124-byte header, which has room for the
    // alpha mask. The 16-bit masks are 5-5-5 with alpha in the top bit, so one row reads 0x001f
    // (blue, transparent), 0xfc00, 0x83e0 and 0x801f (opaque red, green and blue) and 0x0000, then
    // two bytes of padding: 5 × 2 = 10, rounded up to 12.
    Bmp b = com_cabecalho(124, com_bits(bits, 3));
    if (bits == 16) {
        b.mascaras[0] = 0x7c00;
        b.mascaras[1] = 0x03e0;
        b.mascaras[2] = 0x001f;
        b.alfa = 0x8000;
        for (int y = 0; y < 3; ++y)
            b.pixels += std::string("\x1f\x00\x00\xfc\xe0\x83\x1f\x80\x00\x00\x00\x00", 12);
    } else {
        b.alfa = 0xff000000u;
        // Alpha is 0 at pixels 0, 6 and 12, 0x80 at 3 and 9, and 0xff at the other ten. Four-byte
        // pixels need no row padding.
        for (int i = 0; i < 15; ++i)
            b.pixels += std::string("\x10\x20\x30", 3) + (i % 3 ? '\xff' : i % 2 ? '\x80' : '\0');
    }
    return b;
}

// Colours that land on the mask colour at some depth without being pink, and pink itself: a
// 24-bit picture, a palette and a 5-6-5 one.
Bmp quase_rosa(std::uint32_t bits) {
    Bmp b = bits == 16 ? com_bits(16, 3) : com_bits(bits);
    b.altura = 1;
    // Cut to 5-6-5, the first four all give 31, 0, 31, which is pink: 0xfd01fe has 0xfd >> 3 = 31,
    // 0x01 >> 2 = 0 and 0xfe >> 3 = 31. The last gives 5, 50, 2 and stays clear of it.
    const std::uint32_t cores[] = {0xff00ff, 0xfd01fe, 0xff03ff, 0xf802f9, 0x28c811};
    // At 16 bits neither branch runs, as those pixels are written as raw values further down.
    for (std::uint32_t c : cores)
        if (bits == 8)
            b.cores_da_paleta.push_back(c);
        else if (bits == 24)
            poe(b.pixels, c, 3);
    if (bits == 8) {
        // The colour count must match the five entries added above; the pixels are their indices 0
        // to 4, then three bytes of padding.
        b.cores = 5;
        b.pixels = std::string("\x00\x01\x02\x03\x04\x00\x00\x00", 8);
    } else if (bits == 16) {
        // 0xf81f is pink itself. 0xf83f differs only by a green of 1, which is lost when green is
        // cut from six bits to five; the green of 2 in 0xf85f survives as 1.
        for (std::uint32_t v : {0xf81fu, 0xf83fu, 0xf85fu, 0x801fu, 0x1234u})
            poe(b.pixels, v, 2);
    }
    // Padding the whole buffer pads the row only because there is just one: 15 bytes become 16 at
    // 24 bits, 10 become 12 at 16, and the 8-bit row is already 8.
    b.pixels.resize((b.pixels.size() + 3) / 4 * 4, '\0');
    b.largura = 5;
    return b;
}

// A one-row bit-mask picture under masks the reader lacks, with an alpha field when `alfa`.
Bmp outras_mascaras(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                    std::uint32_t alfa) {
    Bmp m = com_cabecalho(124, com_bits(bits, 3));
    m.mascaras[0] = r;
    m.mascaras[1] = g;
    m.mascaras[2] = b;
    m.alfa = alfa;
    m.altura = 1;
    m.largura = 5;
    // No bits, all bits and mixtures, so each field meets both its extremes. At 16 bits only the
    // low half is kept: 0x12345678 becomes 0x5678, whose alpha under a 0xf000 mask is 5.
    for (std::uint32_t v : {0u, 0xffffffffu, 0x12345678u, 0x0f0f0f0fu, 0xf000f000u})
        poe(m.pixels, bits == 16 ? v & 0xffff : v, static_cast<int>(bits / 8));
    m.pixels.resize((m.pixels.size() + 3) / 4 * 4, '\0');
    return m;
}

// A 32-bit picture under an alpha mask other than the top byte.
Bmp alfa_estreito(std::uint32_t alfa) {
    // The pixels keep the fourth bytes 0, 0x80 and 0xff, but the mask changes their meaning: under
    // 0x80000000 both 0x80 and 0xff have the alpha bit set, while under 0x0f000000 0x80 gives
    // alpha 0 and 0xff gives 15.
    Bmp b = com_alfa(32);
    b.alfa = alfa;
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " DIRECTORY\n";
        return 2;
    }
    Bmp paleta_curta = com_bits(8);
    paleta_curta.cores = 2;
    Bmp com_sobra = com_bits(24);
    // Three rows of 16 bytes need 48, so 52 of these 100 bytes are left over.
    com_sobra.pixels.assign(5 * 3 * 4 + 40, '\x07');
    Bmp sem_preenchimento_final = com_bits(24);
    // The size is taken before `corte` is set, so it is that of the whole file. The last row is 15
    // bytes of colour and one of padding, and one byte less drops just that padding.
    sem_preenchimento_final.corte =
        static_cast<std::int64_t>(monta(sem_preenchimento_final).size()) - 1;
    Bmp com_intervalo = com_bits(32, 3);
    // 54 bytes of file and info headers, 12 for three masks, then a gap of 8 before the pixels,
    // which start at 74.
    com_intervalo.inicio = 54 + 12 + 8;
    Bmp com_perfil = com_cabecalho(124, com_bits(24));
    com_perfil.perfil = std::string(64, '\x42');
    Bmp paleta_longa = com_bits(8);
    // More entries than the 256 an 8-bit index can reach.
    paleta_longa.cores = 300;
    Bmp os2_paleta_curta = os2(8);
    // A 12-byte header has no colour count, so the palette is shortened through `paleta` instead
    // of `cores`.
    os2_paleta_curta.paleta = 3;
    // As Pillow writes RGBA: a 40-byte header, the fourth byte alpha of 0 and 255.
    Bmp alfa_de_40_bytes = com_bits(32);
    for (int i = 0; i < 15; ++i)
        alfa_de_40_bytes.pixels += std::string("\x10\x20\x30", 3) + (i % 3 ? '\xff' : '\0');
    // Each name becomes a file name, so it must be unique or a later entry would overwrite an
    // earlier one.
    const struct {
        const char* nome = nullptr;
        Bmp bmp;
    } tipos[] = {
        {"24_bits", com_bits(24)},
        {"32_bits", com_bits(32)},
        {"16_bits", com_bits(16)},
        {"8_bits", com_bits(8)},
        {"4_bits", com_bits(4)},
        {"1_bit", com_bits(1)},
        {"mascaras_16", com_bits(16, 3)},
        {"mascaras_32", com_bits(32, 3)},
        {"paleta_curta", paleta_curta},
        {"sobra_no_fim", com_sobra},
        {"os2_24", os2(24)},
        {"os2_8", os2(8)},
        {"os2_4", os2(4)},
        {"os2_1", os2(1)},
        {"rle8", rle(8, RLE8_BOM)},
        {"rle8_salto", rle(8, RLE8_SALTO)},
        {"rle4", rle(4, RLE4_BOM)},
        {"rle4_salto", rle(4, std::string("\x00\x02\x02\x01\x03\x45\x00\x01", 8))},
        {"rle8_sem_marca_de_fim",
         rle(8, std::string("\x05\x07\x00\x00\x05\x08\x00\x00\x05\x09\x00\x00", 12))},
        {"rle8_ultima_linha_sem_fim",
         rle(8, std::string("\x05\x07\x00\x00\x05\x08\x00\x00\x05\x09", 10))},
        {"paleta_longa", paleta_longa},
        {"os2_paleta_curta", os2_paleta_curta},
        {"alfa_de_40_bytes", alfa_de_40_bytes},
        {"quase_rosa_24", quase_rosa(24)},
        {"quase_rosa_8", quase_rosa(8)},
        {"quase_rosa_565", quase_rosa(16)},
        // Rows padded to whole words of pixels, past their end, as ImageMagick writes them.
        {"rle8_linhas_em_palavras",
         rle(8, std::string("\x05\x07\x03\x00\x00\x00\x00\x07\x01\x02\x03\x04\x05\x06\x07\x00"
                            "\x00\x00\x05\x09\x03\x00\x00\x01",
                            24))},
        {"rle4_linhas_em_palavras",
         rle(4, std::string("\x08\x12\x00\x00\x00\x07\x12\x34\x56\x70\x00\x01", 12))},
        {"sem_preenchimento_final", sem_preenchimento_final},
        {"mascaras_32_com_intervalo", com_intervalo},
        {"v2_mascaras_16", com_cabecalho(52, com_bits(16, 3))},
        {"v3_mascaras_32", com_cabecalho(56, com_bits(32, 3))},
        {"v4_24", com_cabecalho(108, com_bits(24))},
        {"v5_24_com_perfil", com_perfil},
        {"v5_32", com_cabecalho(124, com_bits(32))},
        {"v5_8", com_cabecalho(124, com_bits(8))},
        {"v5_4", com_cabecalho(124, com_bits(4))},
        {"v5_1", com_cabecalho(124, com_bits(1))},
        {"v5_rle8", com_cabecalho(124, rle(8, RLE8_BOM))},
        {"v5_rle4", com_cabecalho(124, rle(4, RLE4_BOM))},
        {"v5_mascaras_16", com_cabecalho(124, com_bits(16, 3))},
        {"v5_mascaras_32", com_cabecalho(124, com_bits(32, 3))},
        {"v5_alfa_32", com_alfa(32)},
        {"v5_alfa_16", com_alfa(16)},
        {"de_cima_24", de_cima(com_bits(24))},
        {"de_cima_8", de_cima(com_bits(8))},
        {"de_cima_1", de_cima(com_bits(1))},
        {"de_cima_mascaras_32", de_cima(com_bits(32, 3))},
        {"v5_de_cima_alfa_32", de_cima(com_alfa(32))},
        {"argb4444", outras_mascaras(16, 0x0f00, 0x00f0, 0x000f, 0xf000)},
        {"mascaras_32_azul_primeiro", outras_mascaras(32, 0xff, 0xff00, 0xff0000, 0xff000000u)},
        {"mascaras_10_10_10", outras_mascaras(32, 0x3ff00000, 0xffc00, 0x3ff, 0xc0000000u)},
        {"v5_alfa_no_bit_de_cima", alfa_estreito(0x80000000u)},
        {"v5_alfa_em_4_bits", alfa_estreito(0x0f000000u)},
        {"os2_2_24", com_cabecalho(64, com_bits(24))},
        {"os2_2_rle8", com_cabecalho(64, rle(8, RLE8_BOM))},
        {"os2_2_curto_4", com_cabecalho(16, com_bits(4))},
    };
    for (const auto& t : tipos) {
        const std::string caminho = std::string(argv[1]) + "/" + t.nome + ".bmp";
        // The directory must already exist, since opening a stream creates the file but not its
        // folder. Binary mode keeps bytes such as 0x0a unchanged on every platform.
        std::ofstream(caminho, std::ios::binary) << monta(t.bmp);
    }
    return 0;
}
