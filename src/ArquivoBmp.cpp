#include "ArquivoBmp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t CABECALHO_WINDOWS = 40;
constexpr std::uint32_t CABECALHO_OS2 = 12;
constexpr std::uint32_t SEM_COMPRESSAO = 0, RLE8 = 1, RLE4 = 2, MASCARAS = 3;

std::uint32_t le16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t le32(const unsigned char* p) {
    return le16(p) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

// Top-down files (negative height) are among those the reader refuses.
bool tamanho_lido(std::int64_t largura, std::int64_t altura) {
    return largura >= 1 && largura <= ArquivoBmp::LADO_MAXIMO && altura >= 1 &&
           altura <= ArquivoBmp::LADO_MAXIMO;
}

// Walks a run-length stream as the reader would and refuses any run, copy or jump that would
// land outside the picture, or a stream that stops before its end-of-picture mark.
const char* verifica_rle(const unsigned char* p, const unsigned char* fim, std::int64_t largura,
                         std::int64_t altura, bool quatro_bits) {
    const char* fora = "its compressed pixels reach outside the picture";
    std::int64_t x = 0, y = 0;
    while (fim - p >= 2) {
        const unsigned conta = p[0], valor = p[1];
        p += 2;
        if (conta > 0) {
            if (y >= altura || x + conta > largura)
                return fora;
            x += conta;
        } else if (valor == 0) {
            x = 0;
            ++y;
        } else if (valor == 1) {
            return nullptr;
        } else if (valor == 2) {
            if (fim - p < 2)
                break;
            x += p[0];
            y += p[1];
            p += 2;
            if (x > largura || y > altura)
                return fora;
        } else {
            if (y >= altura || x + valor > largura)
                return fora;
            x += valor;
            std::size_t bytes = quatro_bits ? (valor + 1) / 2 : valor;
            bytes += bytes & 1; // copies are padded to whole 16-bit words
            if (static_cast<std::size_t>(fim - p) < bytes)
                break;
            p += bytes;
        }
    }
    return "its compressed pixels are cut short";
}

// Reads the header, and the pixel stream too when the check needs it.
const char* le_para_verificar(std::FILE* arquivo, std::uint64_t tamanho,
                              std::vector<unsigned char>& dados) {
    try {
        dados.resize(ArquivoBmp::CABECALHO_MAXIMO);
        dados.resize(std::fread(dados.data(), 1, dados.size(), arquivo));
        const std::uint64_t preciso =
            ArquivoBmp::BytesParaVerificar(dados.data(), dados.size(), tamanho);
        if (preciso > dados.size()) {
            const std::size_t lidos = dados.size();
            dados.resize(static_cast<std::size_t>(preciso));
            dados.resize(lidos +
                         std::fread(dados.data() + lidos, 1, dados.size() - lidos, arquivo));
        }
    } catch (const std::bad_alloc&) {
        return "there is not enough memory to check it";
    }
    return std::ferror(arquivo) ? "it could not be read" : nullptr;
}

} // namespace

std::uint64_t ArquivoBmp::BytesParaVerificar(const unsigned char* dados, std::size_t lidos,
                                             std::uint64_t tamanho) {
    if (lidos < 54 || le32(dados + 14) != CABECALHO_WINDOWS)
        return lidos;
    const std::uint32_t compressao = le32(dados + 30);
    if (compressao != RLE8 && compressao != RLE4)
        return lidos;
    // The longest stream a picture of this size can need: every pixel a run of its own, and an
    // end-of-row mark after each row. Whatever a file holds past that is never read.
    const std::int64_t largura = static_cast<std::int32_t>(le32(dados + 18));
    const std::int64_t altura = static_cast<std::int32_t>(le32(dados + 22));
    if (!tamanho_lido(largura, altura))
        return lidos;
    const std::uint64_t maximo = static_cast<std::uint64_t>(le32(dados + 10)) +
                                 static_cast<std::uint64_t>(altura) * (2 * largura + 2) + 2;
    return std::min(tamanho, maximo);
}

const char* ArquivoBmp::Verifica(const unsigned char* dados, std::size_t lidos,
                                 std::uint64_t tamanho) {
    if (lidos < 18 || dados[0] != 'B' || dados[1] != 'M')
        return "it is not a BMP file";
    const std::uint32_t inicio_pixels = le32(dados + 10);
    const std::uint32_t cabecalho = le32(dados + 14);
    if (cabecalho != CABECALHO_WINDOWS && cabecalho != CABECALHO_OS2)
        return "its BMP header is of a kind the game cannot read";
    if (lidos < 14 + cabecalho)
        return "its header is cut short";

    const bool os2 = cabecalho == CABECALHO_OS2;
    std::int64_t largura, altura;
    std::uint32_t planos, bits, compressao = SEM_COMPRESSAO, cores = 0;
    if (os2) {
        largura = le16(dados + 18);
        altura = le16(dados + 20);
        planos = le16(dados + 22);
        bits = le16(dados + 24);
    } else {
        largura = static_cast<std::int32_t>(le32(dados + 18));
        altura = static_cast<std::int32_t>(le32(dados + 22));
        planos = le16(dados + 26);
        bits = le16(dados + 28);
        compressao = le32(dados + 30);
        cores = le32(dados + 46);
    }
    if (!tamanho_lido(largura, altura))
        return "its width and height must each be between 1 and 16384 pixels";
    if (planos != 1)
        return "its header is inconsistent (it must have one colour plane)";
    const bool profundidade_lida =
        bits == 1 || bits == 4 || bits == 8 || bits == 24 || (!os2 && (bits == 16 || bits == 32));
    if (!profundidade_lida)
        return "its colour depth is not one the game can read";
    const bool compressao_lida =
        compressao == SEM_COMPRESSAO || (compressao == RLE8 && bits == 8) ||
        (compressao == RLE4 && bits == 4) || (compressao == MASCARAS && (bits == 16 || bits == 32));
    if (!compressao_lida)
        return "its compression is not one the game can read";

    const std::uint64_t maximo_de_cores = bits <= 8 ? 1u << bits : 0;
    if (bits <= 8 && cores > maximo_de_cores)
        return "its palette is larger than its colour depth allows";
    const std::uint64_t entradas = cores ? cores : maximo_de_cores;
    const std::uint64_t paleta = entradas * (os2 ? 3 : 4);
    const std::uint64_t mascaras = compressao == MASCARAS ? 12 : 0;
    if (14 + cabecalho + mascaras + paleta > inicio_pixels)
        return "its palette does not fit before its pixels";
    if (inicio_pixels > tamanho)
        return "its pixels start past the end of the file";

    if (compressao == RLE8 || compressao == RLE4) {
        const std::uint64_t fim = std::min<std::uint64_t>(lidos, tamanho);
        if (inicio_pixels > fim)
            return "its compressed pixels are cut short";
        return verifica_rle(dados + inicio_pixels, dados + fim, largura, altura,
                            compressao == RLE4);
    }
    const std::uint64_t linha = (static_cast<std::uint64_t>(largura) * bits + 31) / 32 * 4;
    if (inicio_pixels + linha * static_cast<std::uint64_t>(altura) > tamanho)
        return "its pixel rows are cut short";
    return nullptr;
}

BITMAP* ArquivoBmp::Carrega(const char* caminho, const char** motivo) {
    const char* razao = nullptr;
    struct stat info;
    std::FILE* arquivo = nullptr;
    std::vector<unsigned char> dados;
    if (stat(caminho, &info) != 0)
        razao = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        razao = "it is not a regular file";
    else if (!(arquivo = std::fopen(caminho, "rb")))
        razao = std::strerror(errno);
    else {
        razao = le_para_verificar(arquivo, static_cast<std::uint64_t>(info.st_size), dados);
        std::fclose(arquivo);
        if (!razao)
            razao = Verifica(dados.data(), dados.size(), static_cast<std::uint64_t>(info.st_size));
    }

    BITMAP* imagem = nullptr;
    if (!razao) {
        // A palette of our own, zeroed, because the reader leaves the entries a file does not
        // list as it found them, and converts through all of them.
        PALETTE paleta;
        std::memset(paleta, 0, sizeof paleta);
        imagem = load_bitmap(caminho, paleta);
        if (!imagem)
            razao = "the library could not read it";
    }
    if (motivo)
        *motivo = razao;
    return imagem;
}
