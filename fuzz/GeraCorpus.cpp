// Writes the fuzz target's seed corpus: one small file of every kind the picture check accepts.
// Run through tools/gera_corpus.sh; the corpus is committed.
#include "Bmp.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

Bmp com_bits(std::uint32_t bits, std::uint32_t compressao = 0) {
    Bmp b;
    b.bits = bits;
    b.compressao = compressao;
    return b;
}

Bmp os2(std::uint32_t bits) {
    Bmp b = com_bits(bits);
    b.cabecalho = 12;
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    Bmp paleta_curta = com_bits(8);
    paleta_curta.cores = 2;
    Bmp com_sobra = com_bits(24);
    com_sobra.pixels.assign(5 * 3 * 4 + 40, '\x07');
    const struct {
        const char* nome;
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
    };
    for (const auto& t : tipos) {
        const std::string caminho = std::string(argv[1]) + "/" + t.nome + ".bmp";
        std::ofstream(caminho, std::ios::binary) << monta(t.bmp);
    }
    return 0;
}
