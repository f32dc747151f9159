#include "VerificacaoBmp.h"

#include <allegro.h>

#include <algorithm>

namespace {

// Info header sizes: OS/2's, the Windows one the reader knows, and the later Windows ones, which
// add colour masks, alpha and colour-space data after the same first 40 bytes.
constexpr std::uint32_t OS2 = 12, WINDOWS = 40, V2 = 52, V3 = 56, V4 = 108, V5 = 124;
constexpr std::uint32_t SEM_COMPRESSAO = 0, RLE8 = 1, RLE4 = 2, MASCARAS = 3;
const char* const FORA = "its compressed pixels reach outside the picture";

std::uint32_t le16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t le32(const unsigned char* p) {
    return le16(p) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

bool lado_lido(std::int64_t lado) {
    return lado >= 1 && lado <= VerificacaoBmp::LADO_MAXIMO;
}

// The reader picks the depth it decodes into from the masks, not from the bit count: with masks
// of another depth it would read the wrong number of bytes a pixel, and with any others it gives
// up. So only these, each with the bit count it belongs to.
bool mascaras_lidas(std::uint32_t bits, const std::uint32_t m[3]) {
    if (bits == 16)
        return (m[0] == 0x7c00 && m[1] == 0x03e0 && m[2] == 0x001f) ||
               (m[0] == 0xf800 && m[1] == 0x07e0 && m[2] == 0x001f);
    return m[0] == 0xff0000 && m[1] == 0xff00 && m[2] == 0xff;
}

// The alpha the game honours: the bits the colours leave free, in 32-bit pictures and in 5-5-5
// 16-bit ones. Any other alpha mask is ignored and the picture is opaque.
std::uint32_t alfa_lido(std::uint32_t bits, bool cinco_bits_verde, std::uint32_t alfa) {
    if (bits == 32 && alfa == 0xff000000u)
        return alfa;
    if (bits == 16 && cinco_bits_verde && alfa == 0x8000u)
        return alfa;
    return 0;
}

// Walks a run-length stream as the reader does, refusing any run, copy or jump that would land
// outside the picture, and a stream that ends before the reader would stop. The reader stops at
// the end-of-picture mark, or once it has ended its last row: `usados` is how far it reads.
// A row may run on into its padding, the pixels a stored row would hold up to its last whole
// 32-bit word, as ImageMagick writes them: the copy the reader gets cuts them at the row's end
// (`recorta`), since the reader would write them into the next row or past the bitmap.
const char* percorre_rle(const unsigned char* inicio, const unsigned char* fim,
                         std::int64_t largura, std::int64_t altura, bool quatro_bits,
                         std::size_t& usados, bool& recorta) {
    const std::int64_t por_palavra = quatro_bits ? 8 : 4;
    const std::int64_t com_preenchimento = (largura + por_palavra - 1) / por_palavra * por_palavra;
    const unsigned char* p = inicio;
    std::int64_t x = 0, y = 0;
    while (fim - p >= 2) {
        const unsigned conta = p[0], valor = p[1];
        p += 2;
        if (conta > 0) {
            if (y >= altura)
                return FORA;
            x += conta;
            if (x > com_preenchimento)
                return FORA;
            recorta = recorta || x > largura;
        } else if (valor == 0) {
            x = 0;
            if (++y >= altura) {
                usados = static_cast<std::size_t>(p - inicio);
                return nullptr;
            }
        } else if (valor == 1) {
            usados = static_cast<std::size_t>(p - inicio);
            return nullptr;
        } else if (valor == 2) {
            if (fim - p < 2)
                break;
            x += p[0];
            y += p[1];
            p += 2;
            if (x > largura || y > altura)
                return FORA;
        } else {
            if (y >= altura)
                return FORA;
            x += valor;
            if (x > com_preenchimento)
                return FORA;
            recorta = recorta || x > largura;
            std::size_t bytes = quatro_bits ? (valor + 1) / 2 : valor;
            bytes += bytes & 1; // copies are padded to whole 16-bit words
            if (static_cast<std::size_t>(fim - p) < bytes)
                break;
            p += bytes;
        }
    }
    return "its compressed pixels are cut short";
}

std::uint64_t bytes_por_pixel(std::uint32_t bits) {
    return bits <= 8 ? 1 : bits / 8; // palette pictures decode into 8 bits
}

} // namespace

const char* VerificacaoBmp::Verifica(const unsigned char* dados, std::size_t tamanho,
                                     FormaBmp* saida) {
    if (tamanho < 18 || dados[0] != 'B' || dados[1] != 'M')
        return "it is not a BMP file";
    // Every offset the reader takes from the header stays far below 2^31 once it lies within a
    // file of at most ARQUIVO_MAXIMO bytes: the reader's signed palette length cannot go negative.
    if (tamanho > ARQUIVO_MAXIMO)
        return "it is larger than 64 MiB, the most the game reads";
    const std::uint32_t inicio_pixels = le32(dados + 10);
    const std::uint32_t cabecalho = le32(dados + 14);
    if (cabecalho != OS2 && cabecalho != WINDOWS && cabecalho != V2 && cabecalho != V3 &&
        cabecalho != V4 && cabecalho != V5)
        return "its BMP header is of a kind the game cannot read";
    if (tamanho < 14 + cabecalho)
        return "its header is cut short";

    FormaBmp f;
    f.os2 = cabecalho == OS2;
    std::uint32_t planos, cores = 0;
    std::int64_t altura;
    if (f.os2) {
        f.largura = le16(dados + 18);
        altura = le16(dados + 20);
        planos = le16(dados + 22);
        f.bits = le16(dados + 24);
    } else {
        f.largura = static_cast<std::int32_t>(le32(dados + 18));
        altura = static_cast<std::int32_t>(le32(dados + 22));
        planos = le16(dados + 26);
        f.bits = le16(dados + 28);
        f.compressao = le32(dados + 30);
        cores = le32(dados + 46);
    }
    f.de_cima_para_baixo = altura < 0;
    f.altura = f.de_cima_para_baixo ? -altura : altura;
    if (!lado_lido(f.largura) || !lado_lido(f.altura))
        return "its width and height must each be between 1 and 16384 pixels";
    if (planos != 1)
        return "its header is inconsistent (it must have one colour plane)";
    const bool profundidade_lida = f.bits == 1 || f.bits == 4 || f.bits == 8 || f.bits == 24 ||
                                   (!f.os2 && (f.bits == 16 || f.bits == 32));
    if (!profundidade_lida)
        return "its colour depth is not one the game can read";
    const bool compressao_lida = f.compressao == SEM_COMPRESSAO ||
                                 (f.compressao == RLE8 && f.bits == 8) ||
                                 (f.compressao == RLE4 && f.bits == 4) ||
                                 (f.compressao == MASCARAS && (f.bits == 16 || f.bits == 32));
    if (!compressao_lida)
        return "its compression is not one the game can read";
    const bool comprimida = f.compressao == RLE8 || f.compressao == RLE4;
    if (comprimida && f.de_cima_para_baixo)
        return "it is compressed and stored top-down, which BMP files may not be";

    // Masks follow a 40-byte header, and sit inside the later ones, alpha from 56 bytes on.
    std::uint64_t depois_do_cabecalho = 14 + static_cast<std::uint64_t>(cabecalho);
    if (f.compressao == MASCARAS) {
        std::uint64_t onde = 14 + WINDOWS;
        if (cabecalho == WINDOWS) {
            depois_do_cabecalho += 12;
            if (depois_do_cabecalho > std::min<std::uint64_t>(tamanho, inicio_pixels))
                return "its colour masks are missing";
        }
        for (std::uint32_t& m : f.mascaras) {
            m = le32(dados + onde);
            onde += 4;
        }
        if (!mascaras_lidas(f.bits, f.mascaras))
            return "its colour masks are not ones the game can read";
    }
    if (cabecalho >= V3)
        f.alfa = alfa_lido(f.bits, f.compressao == SEM_COMPRESSAO || f.mascaras[0] == 0x7c00,
                           le32(dados + 14 + 52));

    // The reader decodes into a bitmap of the file's own depth (palette files into 8 bits),
    // then converts it to the depth in force: both exist at once.
    const std::uint64_t pixels = static_cast<std::uint64_t>(f.largura) * f.altura;
    const std::uint64_t lido = pixels * bytes_por_pixel(f.bits);
    const std::uint64_t convertido = pixels * ((get_color_depth() + 7) / 8);
    if (lido > IMAGEM_MAXIMA || convertido > IMAGEM_MAXIMA)
        return "once decoded it would take more than 32 MiB of memory, the most the game allows "
               "a picture";

    // A palette only means something up to 8 bits; past that the reader is not given one.
    if (f.bits <= 8) {
        const std::uint32_t maximo = 1u << f.bits;
        if (cores > maximo)
            return "its palette is larger than its colour depth allows";
        f.entradas = f.os2 || cores == 0 ? maximo : cores;
    }
    f.paleta = static_cast<std::size_t>(depois_do_cabecalho);
    if (depois_do_cabecalho + std::uint64_t{f.entradas} * (f.os2 ? 3 : 4) > inicio_pixels)
        return "its palette does not fit before its pixels";
    if (inicio_pixels > tamanho)
        return "its pixels start past the end of the file";
    f.pixels = inicio_pixels;

    const std::size_t ha = tamanho - f.pixels;
    if (comprimida) {
        const char* razao = percorre_rle(dados + f.pixels, dados + tamanho, f.largura, f.altura,
                                         f.compressao == RLE4, f.bytes, f.recorta);
        if (razao)
            return razao;
    } else {
        // Every row is padded to whole 32-bit words, but the reader needs no more than the
        // pixels of the last one: the padding missing there is added in its copy.
        const std::uint64_t bits_linha = static_cast<std::uint64_t>(f.largura) * f.bits;
        f.linha = static_cast<std::size_t>((bits_linha + 31) / 32 * 4);
        const std::uint64_t todas = std::uint64_t{f.linha} * f.altura;
        if (ha < todas - f.linha + (bits_linha + 7) / 8)
            return "its pixel rows are cut short";
        f.bytes = static_cast<std::size_t>(std::min<std::uint64_t>(ha, todas));
        f.faltam = static_cast<std::size_t>(todas - f.bytes);
    }
    if (saida)
        *saida = f;
    return nullptr;
}
