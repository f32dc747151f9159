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
const char* const GRANDE_DEMAIS = "it is larger than 64 MiB, the most the game reads";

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

// Reads the whole file, and no more than the most the game reads.
const char* le_inteiro(const char* caminho, std::vector<unsigned char>& dados) {
    // Checked before opening: opening a FIFO, say, would wait for a writer forever.
    struct stat info;
    if (stat(caminho, &info) != 0)
        return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    std::FILE* arquivo = std::fopen(caminho, "rb");
    if (!arquivo)
        return std::strerror(errno);
    const char* razao = nullptr;
    if (fstat(fileno(arquivo), &info) != 0 || !S_ISREG(info.st_mode))
        razao = "it is not a regular file";
    else if (info.st_size > static_cast<std::int64_t>(ArquivoBmp::ARQUIVO_MAXIMO))
        razao = GRANDE_DEMAIS;
    else {
        try {
            // One byte more than the file should hold, to see its end; the size from stat is a
            // first guess only, and the read itself enforces the limit.
            dados.resize(static_cast<std::size_t>(std::max<std::int64_t>(info.st_size, 0)) + 1);
            std::size_t lidos = 0;
            for (;;) {
                lidos += std::fread(dados.data() + lidos, 1, dados.size() - lidos, arquivo);
                if (lidos < dados.size())
                    break;
                if (lidos > ArquivoBmp::ARQUIVO_MAXIMO) {
                    razao = GRANDE_DEMAIS;
                    break;
                }
                dados.resize(std::min(dados.size() * 2, ArquivoBmp::ARQUIVO_MAXIMO + 1));
            }
            dados.resize(lidos);
            if (!razao && std::ferror(arquivo))
                razao = "it could not be read";
        } catch (const std::bad_alloc&) {
            razao = "there is not enough memory to read it";
        }
    }
    std::fclose(arquivo);
    return razao;
}

// The library's reader pulls its bytes through these, from a block of memory.
struct Leitura {
    const unsigned char* dados;
    std::size_t tamanho;
    std::size_t posicao;
};

Leitura& leitura(void* dados) {
    return *static_cast<Leitura*>(dados);
}

int fecha(void*) {
    return 0;
}
int le_byte(void* d) {
    Leitura& l = leitura(d);
    return l.posicao < l.tamanho ? l.dados[l.posicao++] : EOF;
}
int devolve_byte(int c, void* d) {
    Leitura& l = leitura(d);
    if (l.posicao == 0 || l.dados[l.posicao - 1] != c)
        return EOF;
    --l.posicao;
    return c;
}
long le_bloco(void* destino, long n, void* d) {
    Leitura& l = leitura(d);
    const std::size_t bytes =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0L)), l.tamanho - l.posicao);
    std::memcpy(destino, l.dados + l.posicao, bytes);
    l.posicao += bytes;
    return static_cast<long>(bytes);
}
int escreve_byte(int, void*) {
    return EOF;
}
long escreve_bloco(const void*, long, void*) {
    return 0;
}
// Packfile seeks are relative and forwards only.
int avanca(void* d, int deslocamento) {
    Leitura& l = leitura(d);
    if (deslocamento < 0 || static_cast<std::size_t>(deslocamento) > l.tamanho - l.posicao)
        return -1;
    l.posicao += static_cast<std::size_t>(deslocamento);
    return 0;
}
int no_fim(void* d) {
    return leitura(d).posicao >= leitura(d).tamanho;
}
int erro(void*) {
    return 0;
}

const PACKFILE_VTABLE DA_MEMORIA = {fecha,         le_byte, devolve_byte, le_bloco, escreve_byte,
                                    escreve_bloco, avanca,  no_fim,       erro};

std::uint64_t bytes_por_pixel(int profundidade) {
    return static_cast<std::uint64_t>(profundidade + 7) / 8;
}

} // namespace

const char* ArquivoBmp::Verifica(const unsigned char* dados, std::size_t tamanho) {
    if (tamanho < 18 || dados[0] != 'B' || dados[1] != 'M')
        return "it is not a BMP file";
    // Every offset the reader takes from the header stays far below 2^31 once it lies within a
    // file of at most ARQUIVO_MAXIMO bytes: the reader's signed palette length cannot go negative.
    if (tamanho > ARQUIVO_MAXIMO)
        return GRANDE_DEMAIS;
    const std::uint32_t inicio_pixels = le32(dados + 10);
    const std::uint32_t cabecalho = le32(dados + 14);
    if (cabecalho != CABECALHO_WINDOWS && cabecalho != CABECALHO_OS2)
        return "its BMP header is of a kind the game cannot read";
    if (tamanho < 14 + cabecalho)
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

    // The reader decodes into a bitmap of the file's own depth (palette files into 8 bits),
    // then converts it to the depth in force: both exist at once.
    const std::uint64_t pixels = static_cast<std::uint64_t>(largura) * altura;
    const std::uint64_t lido = pixels * bytes_por_pixel(bits < 8 ? 8 : static_cast<int>(bits));
    const std::uint64_t convertido = pixels * bytes_por_pixel(get_color_depth());
    if (lido > IMAGEM_MAXIMA || convertido > IMAGEM_MAXIMA)
        return "once decoded it would take more than 32 MiB of memory, the most the game allows "
               "a picture";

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

    if (compressao == RLE8 || compressao == RLE4)
        return verifica_rle(dados + inicio_pixels, dados + tamanho, largura, altura,
                            compressao == RLE4);
    const std::uint64_t linha = (static_cast<std::uint64_t>(largura) * bits + 31) / 32 * 4;
    if (inicio_pixels + linha * static_cast<std::uint64_t>(altura) > tamanho)
        return "its pixel rows are cut short";
    return nullptr;
}

BITMAP* ArquivoBmp::Decodifica(const unsigned char* dados, std::size_t tamanho) {
    Leitura leitura{dados, tamanho, 0};
    PACKFILE* pacote = pack_fopen_vtable(&DA_MEMORIA, &leitura);
    if (!pacote)
        return nullptr;
    // A palette of our own, zeroed, because the reader leaves the entries a file does not list
    // as it found them, and converts through all of them.
    PALETTE paleta;
    std::memset(paleta, 0, sizeof paleta);
    BITMAP* imagem = load_bmp_pf(pacote, paleta);
    pack_fclose(pacote);
    return imagem;
}

BITMAP* ArquivoBmp::Carrega(const char* caminho, const char** motivo) {
    std::vector<unsigned char> dados;
    const char* razao = le_inteiro(caminho, dados);
    if (!razao)
        razao = Verifica(dados.data(), dados.size());
    BITMAP* imagem = nullptr;
    if (!razao && !(imagem = Decodifica(dados.data(), dados.size())))
        razao = "the library could not read it";
    if (motivo)
        *motivo = razao;
    return imagem;
}
