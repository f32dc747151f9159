#include "VerificacaoBmp.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Info header sizes: OS/2's, the Windows one the reader knows, and the later Windows ones, which
// add colour masks, alpha and colour-space data after the same first 40 bytes. OS/2 2.x's has the
// Windows layout for its first 16 bytes, which may be all it writes, or for its first 40 of 64,
// with a palette of 4 bytes an entry.
constexpr std::uint32_t OS2 = 12, WINDOWS = 40, V2 = 52, V3 = 56, V4 = 108, V5 = 124;
constexpr std::uint32_t OS2_2_CURTO = 16, OS2_2 = 64;
constexpr std::uint32_t SEM_COMPRESSAO = 0, RLE8 = 1, RLE4 = 2, MASCARAS = 3, JPEG = 4, PNG = 5;
using Tipo = Motivo::Tipo;

std::uint32_t le16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t le32(const unsigned char* p) {
    return le16(p) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

bool lado_lido(std::int64_t lado) {
    return lado >= 1 && lado <= VerificacaoBmp::LADO_MAXIMO;
}

// Files of other kinds, which a player may have renamed, known by their first bytes.
Motivo outro_formato(const unsigned char* dados, std::size_t tamanho) {
    const struct {
        const char* assinatura;
        std::size_t bytes;
        Tipo motivo;
    } formatos[] = {
        {"\x89PNG\r\n\x1a\n", 8, Tipo::Png},
        {"\xff\xd8\xff", 3, Tipo::Jpeg},
        {"GIF87a", 6, Tipo::Gif},
        {"GIF89a", 6, Tipo::Gif},
    };
    for (const auto& f : formatos)
        if (tamanho >= f.bytes && std::memcmp(dados, f.assinatura, f.bytes) == 0)
            return f.motivo;
    return tamanho == 0 ? Tipo::Vazio : Tipo::NaoBmp;
}

// The reader picks the depth it decodes into from the masks, not from the bit count: with masks
// of another depth it would read the wrong number of bytes a pixel, and with any others it gives
// up. So it is given only these, each with the bit count it belongs to.
bool mascaras_do_leitor(std::uint32_t bits, const std::uint32_t m[3]) {
    if (bits == 16)
        return (m[0] == 0x7c00 && m[1] == 0x03e0 && m[2] == 0x001f) ||
               (m[0] == 0xf800 && m[1] == 0x07e0 && m[2] == 0x001f);
    return m[0] == 0xff0000 && m[1] == 0xff00 && m[2] == 0xff;
}

// Whether a mask is one run of bits inside a pixel of `bits`.
bool um_campo(std::uint32_t bits, std::uint32_t m) {
    if (m == 0 || (bits == 16 && m > 0xffff))
        return false;
    while ((m & 1) == 0)
        m >>= 1;
    return (m & (m + 1)) == 0;
}

// Masks the game reads by writing each pixel anew at 8 bits a channel, as ImageMagick's 4-4-4-4
// or blue-first ones: each one run of bits, none sharing a bit with another.
bool mascaras_separadas(std::uint32_t bits, const std::uint32_t m[3]) {
    return um_campo(bits, m[0]) && um_campo(bits, m[1]) && um_campo(bits, m[2]) &&
           (m[0] & m[1]) == 0 && (m[0] & m[2]) == 0 && (m[1] & m[2]) == 0;
}

// The alpha the game honours: any one run of bits the colours leave free. Any other alpha mask
// is ignored and the picture is opaque.
std::uint32_t alfa_lido(std::uint32_t bits, const std::uint32_t m[3], std::uint32_t alfa) {
    return um_campo(bits, alfa) && (alfa & (m[0] | m[1] | m[2])) == 0 ? alfa : 0;
}

// Walks a run-length stream as the reader does, refusing any run, copy or jump that would land
// outside the picture, and a stream that ends before the reader would stop. The reader stops at
// the end-of-picture mark, or once it has ended its last row: `usados` is how far it reads.
// A row may run on into its padding, the pixels a stored row would hold up to its last whole
// 32-bit word, as ImageMagick writes them: the copy the reader gets cuts them at the row's end
// (`recorta`), since the reader would write them into the next row or past the bitmap.
class PercursoRle {
public:
    PercursoRle(const unsigned char* dados, const unsigned char* fim_dos_dados,
                std::int64_t largura_da_imagem, std::int64_t altura_da_imagem, bool de_4_bits)
        : inicio(dados), p(dados), fim(fim_dos_dados), largura(largura_da_imagem),
          altura(altura_da_imagem), quatro_bits(de_4_bits),
          com_preenchimento(ate_a_palavra(largura_da_imagem, de_4_bits ? 8 : 4)) {}

    // Null, with `usados`, `recorta` and `sem_fim` set, when the reader can decode the stream
    // safely. A stream may stop right after the last pixel of its last row, with no mark to end
    // the row or the picture, as some writers leave it: the copy the reader gets ends it.
    Motivo percorre(std::size_t& usados, bool& recorta, bool& sem_fim) {
        Passo passo = Passo::segue;
        while (passo == Passo::segue)
            passo = fim - p >= 2           ? comando()
                    : p == fim && acabou() ? Passo::sem_marca
                                           : Passo::curto;
        if (passo == Passo::fora)
            return Tipo::ComprimidosFora;
        if (passo == Passo::curto)
            return Tipo::ComprimidosCurtos;
        usados = static_cast<std::size_t>(p - inicio);
        recorta = recorta || passa_da_linha;
        sem_fim = passo == Passo::sem_marca;
        return {};
    }

private:
    // What a command leaves the walk to do.
    enum class Passo { segue, fim_da_imagem, sem_marca, fora, curto };

    // Whether every row has been given its pixels.
    bool acabou() const { return y == altura - 1 && x >= largura; }

    // A row's pixels up to its last whole 32-bit word.
    static std::int64_t ate_a_palavra(std::int64_t pixels, std::int64_t por_palavra) {
        return (pixels + por_palavra - 1) / por_palavra * por_palavra;
    }

    Passo comando() {
        const unsigned conta = p[0], valor = p[1];
        p += 2;
        if (conta > 0)
            return pinta(conta);
        if (valor == 0) {
            x = 0;
            return ++y >= altura ? Passo::fim_da_imagem : Passo::segue;
        }
        if (valor == 1)
            return Passo::fim_da_imagem;
        if (valor == 2)
            return salta();
        return copia(valor);
    }

    // `n` pixels from where the reader stands, as a run or a copy.
    Passo pinta(unsigned n) {
        if (y >= altura)
            return Passo::fora;
        x += n;
        if (x > com_preenchimento)
            return Passo::fora;
        passa_da_linha = passa_da_linha || x > largura;
        return Passo::segue;
    }

    Passo salta() {
        if (fim - p < 2)
            return Passo::curto;
        x += p[0];
        y += p[1];
        p += 2;
        return x > largura || y > altura ? Passo::fora : Passo::segue;
    }

    Passo copia(unsigned n) {
        const Passo passo = pinta(n);
        if (passo != Passo::segue)
            return passo;
        std::size_t bytes = quatro_bits ? (n + 1) / 2 : n;
        bytes += bytes & 1; // copies are padded to whole 16-bit words
        if (static_cast<std::size_t>(fim - p) < bytes)
            return Passo::curto;
        p += bytes;
        return Passo::segue;
    }

    const unsigned char* const inicio;
    const unsigned char* p;
    const unsigned char* const fim;
    const std::int64_t largura;
    const std::int64_t altura;
    const bool quatro_bits;
    const std::int64_t com_preenchimento;
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool passa_da_linha = false;
};

bool comprimida(const FormaBmp& f) {
    return f.compressao == RLE8 || f.compressao == RLE4;
}

std::uint64_t bytes_por_pixel(const FormaBmp& f) {
    if (f.expande) // written anew at 32 bits
        return 4;
    return f.bits <= 8 ? 1 : f.bits / 8; // palette pictures decode into 8 bits
}

// What the check reads from the headers besides what the reader is told.
struct Cabecalho {
    std::uint32_t inicio_pixels = 0; // as the file header gives it
    std::uint32_t tamanho = 0;       // of the info header
    std::uint32_t planos = 0;
    std::uint32_t cores = 0; // palette entries declared; 0: as many as the depth has
    bool os2_2 = false;      // OS/2 2.x: Windows' fields, OS/2's depths and compressions
};

// The signature, the headers' kind and the fields that say the picture's shape.
Motivo le_cabecalho(const unsigned char* dados, std::size_t tamanho, Cabecalho& c, FormaBmp& f) {
    if (tamanho < 2 || dados[0] != 'B' || dados[1] != 'M')
        return outro_formato(dados, tamanho);
    if (tamanho < 18)
        return Tipo::CabecalhoCurto;
    // Every offset the reader takes from the header stays far below 2^31 once it lies within a
    // file of at most ARQUIVO_MAXIMO bytes: the reader's signed palette length cannot go negative.
    if (tamanho > VerificacaoBmp::ARQUIVO_MAXIMO)
        return Tipo::GrandeDemais;
    c.inicio_pixels = le32(dados + 10);
    c.tamanho = le32(dados + 14);
    c.os2_2 = c.tamanho == OS2_2_CURTO || c.tamanho == OS2_2;
    if (c.tamanho != OS2 && c.tamanho != WINDOWS && c.tamanho != V2 && c.tamanho != V3 &&
        c.tamanho != V4 && c.tamanho != V5 && !c.os2_2)
        return Tipo::CabecalhoDesconhecido;
    if (tamanho < 14 + c.tamanho)
        return Tipo::CabecalhoCurto;
    // What OS/2 2.x adds past Windows' fields, when it is not the default (bottom-up rows, no
    // halftoning, RGB colours), changes what the pixels mean.
    if (c.tamanho == OS2_2 &&
        (le16(dados + 14 + 44) != 0 || le16(dados + 14 + 46) != 0 || le32(dados + 14 + 56) != 0))
        return Tipo::CabecalhoDesconhecido;

    f.os2 = c.tamanho == OS2;
    std::int64_t altura = 0;
    if (f.os2) {
        f.largura = le16(dados + 18);
        altura = le16(dados + 20);
        c.planos = le16(dados + 22);
        f.bits = le16(dados + 24);
    } else {
        f.largura = static_cast<std::int32_t>(le32(dados + 18));
        altura = static_cast<std::int32_t>(le32(dados + 22));
        c.planos = le16(dados + 26);
        f.bits = le16(dados + 28);
        if (c.tamanho != OS2_2_CURTO) { // the short one's other fields are all 0
            f.compressao = le32(dados + 30);
            c.cores = le32(dados + 46);
        }
    }
    f.de_cima_para_baixo = altura < 0;
    f.altura = f.de_cima_para_baixo ? -altura : altura;
    return {};
}

// Whether the reader decodes pictures of this size, depth and compression.
Motivo confere_formato(const Cabecalho& c, const FormaBmp& f) {
    if (f.largura < 1 || f.altura < 1)
        return Tipo::SemLado;
    if (!lado_lido(f.largura) || !lado_lido(f.altura))
        return Tipo::Lados;
    if (c.planos != 1)
        return Tipo::Planos;
    // OS/2's own compressions past run-length, Huffman and 24-bit runs, share their numbers with
    // Windows' bit masks and JPEG.
    if (c.os2_2 && f.compressao > RLE4)
        return Tipo::Compressao;
    // Such a file declares no depth of its own (0 bits), so it is named for what it holds.
    if (f.compressao == JPEG)
        return Tipo::JpegDentro;
    if (f.compressao == PNG)
        return Tipo::PngDentro;
    const bool profundidade_lida = f.bits == 1 || f.bits == 4 || f.bits == 8 || f.bits == 24 ||
                                   (!f.os2 && !c.os2_2 && (f.bits == 16 || f.bits == 32));
    if (!profundidade_lida)
        return Tipo::Profundidade;
    const bool compressao_lida = f.compressao == SEM_COMPRESSAO ||
                                 (f.compressao == RLE8 && f.bits == 8) ||
                                 (f.compressao == RLE4 && f.bits == 4) ||
                                 (f.compressao == MASCARAS && (f.bits == 16 || f.bits == 32));
    if (!compressao_lida)
        return Tipo::Compressao;
    if (comprimida(f) && f.de_cima_para_baixo)
        return Tipo::ComprimidaDeCima;
    return {};
}

// The colour masks and the alpha mask, and where the palette starts, after them.
Motivo le_mascaras(const unsigned char* dados, std::size_t tamanho, const Cabecalho& c,
                   FormaBmp& f) {
    // Masks follow a 40-byte header, and sit inside the later ones, alpha from 56 bytes on.
    std::uint64_t depois_do_cabecalho = 14 + static_cast<std::uint64_t>(c.tamanho);
    if (c.inicio_pixels < depois_do_cabecalho)
        return Tipo::PixelsNoCabecalho;
    if (f.compressao == MASCARAS) {
        std::uint64_t onde = 14 + WINDOWS;
        if (c.tamanho == WINDOWS) {
            depois_do_cabecalho += 12;
            if (depois_do_cabecalho > std::min<std::uint64_t>(tamanho, c.inicio_pixels))
                return Tipo::SemMascaras;
        }
        for (std::uint32_t& m : f.mascaras) {
            m = le32(dados + onde);
            onde += 4;
        }
        if (!mascaras_do_leitor(f.bits, f.mascaras)) {
            if (!mascaras_separadas(f.bits, f.mascaras))
                return Tipo::Mascaras;
            f.expande = true;
        }
    } else if (f.bits == 16 || f.bits == 32) { // the masks a plain file of the depth implies
        const std::uint32_t m16[3] = {0x7c00, 0x03e0, 0x001f}, m32[3] = {0xff0000, 0xff00, 0xff};
        std::copy(std::begin(f.bits == 16 ? m16 : m32), std::end(f.bits == 16 ? m16 : m32),
                  std::begin(f.mascaras));
    }
    if (c.tamanho >= V3 && (f.bits == 16 || f.bits == 32))
        f.alfa = alfa_lido(f.bits, f.mascaras, le32(dados + 14 + 52));
    // A 40-byte header declares no alpha, and its fourth byte is the writer's to fill: Windows
    // leaves it 0, Pillow writes its alpha there. Only a fourth byte of nothing but 0 and 255 is
    // taken for alpha, as browsers take it.
    if (c.tamanho == WINDOWS && f.bits == 32) {
        f.alfa = alfa_lido(f.bits, f.mascaras, 0xff000000u);
        f.alfa_binario = f.alfa != 0;
    }
    f.paleta = static_cast<std::size_t>(depois_do_cabecalho);
    return {};
}

// The reader decodes into a bitmap of the file's own depth (palette files into 8 bits), then
// converts it to the depth in force: both exist at once.
Motivo confere_memoria(const FormaBmp& f) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(f.largura) * f.altura;
    const std::uint64_t lido = pixels * bytes_por_pixel(f);
    const std::uint64_t convertido = pixels * ((get_color_depth() + 7) / 8);
    if (lido > VerificacaoBmp::IMAGEM_MAXIMA || convertido > VerificacaoBmp::IMAGEM_MAXIMA)
        return Tipo::Memoria;
    return {};
}

// The palette, between the headers and the pixels, and where the pixels start.
Motivo le_paleta(std::size_t tamanho, const Cabecalho& c, FormaBmp& f) {
    // A palette only means something up to 8 bits; past that the reader is not given one. No
    // pixel can name an entry past the depth's count, so a longer palette is read only that far.
    // An OS/2 header gives no count: its palette is what lies before the pixels, up to the
    // depth's count, as the library itself reads it.
    if (f.bits <= 8) {
        const std::uint32_t maximo = 1u << f.bits;
        if (f.os2)
            f.entradas = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(maximo, (c.inicio_pixels - f.paleta) / 3));
        else
            f.entradas = c.cores == 0 ? maximo : std::min(c.cores, maximo);
        if (f.entradas == 0)
            return Tipo::SemPaleta;
    }
    if (std::uint64_t{f.paleta} + std::uint64_t{f.entradas} * (f.os2 ? 3 : 4) > c.inicio_pixels)
        return Tipo::Paleta;
    if (c.inicio_pixels > tamanho)
        return Tipo::PixelsAlemDoFim;
    f.pixels = c.inicio_pixels;
    return {};
}

// The pixels the reader takes: a run-length stream it can walk safely, or rows it finds whole.
Motivo le_pixels(const unsigned char* dados, std::size_t tamanho, FormaBmp& f) {
    if (comprimida(f))
        return PercursoRle(dados + f.pixels, dados + tamanho, f.largura, f.altura,
                           f.compressao == RLE4)
            .percorre(f.bytes, f.recorta, f.sem_fim);
    // Every row is padded to whole 32-bit words, but the reader needs no more than the pixels of
    // the last one: the padding missing there is added in its copy.
    const std::size_t ha = tamanho - f.pixels;
    const std::uint64_t bits_linha = static_cast<std::uint64_t>(f.largura) * f.bits;
    f.linha = static_cast<std::size_t>((bits_linha + 31) / 32 * 4);
    const std::uint64_t todas = std::uint64_t{f.linha} * f.altura;
    if (ha < todas - f.linha + (bits_linha + 7) / 8)
        return Tipo::LinhasCurtas;
    f.bytes = static_cast<std::size_t>(std::min<std::uint64_t>(ha, todas));
    f.faltam = static_cast<std::size_t>(todas - f.bytes);
    return {};
}

} // namespace

Motivo VerificacaoBmp::Verifica(const unsigned char* dados, std::size_t tamanho, FormaBmp* saida) {
    Cabecalho c;
    FormaBmp f;
    if (const Motivo razao = le_cabecalho(dados, tamanho, c, f))
        return razao;
    if (const Motivo razao = confere_formato(c, f))
        return razao;
    if (const Motivo razao = le_mascaras(dados, tamanho, c, f))
        return razao;
    if (const Motivo razao = confere_memoria(f))
        return razao;
    if (const Motivo razao = le_paleta(tamanho, c, f))
        return razao;
    if (const Motivo razao = le_pixels(dados, tamanho, f))
        return razao;
    if (saida)
        *saida = f;
    return {};
}
