#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Bmp.h"
#include "Pasta.h"
#include "VerificacaoBmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

Motivo verifica(const std::string& s) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a string's bytes, unsigned
    return ArquivoBmp::Verifica(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// A scratch file ending in .bmp, removed with the object.
struct ArquivoTemporario {
    explicit ArquivoTemporario(const std::string& conteudo = "") {
        std::ofstream(caminho, std::ios::binary) << conteudo;
    }
    const Pasta pasta{"jogo-bmp"};
    const std::string caminho = pasta.caminho() + "/imagem.bmp";
    const char* const nome = caminho.c_str();
};

// Whether two bitmaps hold the same depth, size and pixels.
bool iguais(BITMAP* a, BITMAP* b) {
    if (!a || !b || bitmap_color_depth(a) != bitmap_color_depth(b) || a->w != b->w || a->h != b->h)
        return false;
    const std::size_t linha = static_cast<std::size_t>(a->w) * ((bitmap_color_depth(a) + 7) / 8);
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(a->line[y], b->line[y], linha) != 0)
            return false;
    return true;
}

// What load_bitmap itself makes of the file, with the same zeroed palette the game passes.
BITMAP* pela_biblioteca(const char* nome) {
    PALETTE paleta;
    std::memset(paleta, 0, sizeof paleta);
    return load_bitmap(nome, paleta);
}

// One row of the header table: a file, and why it is refused (null: it is accepted). An accepted
// file must decode to what the library's own load_bitmap makes of `gemeo`, the same picture in
// a form that reader takes as it is; when there is none, of the file itself.
// The reason a row expects: nullptr for a file that is accepted. Rows give either as it is.
struct Esperado {
    Esperado(std::nullptr_t /*aceita*/) {}
    Esperado(Motivo::Tipo dado) : tipo(dado) {}
    Motivo::Tipo tipo = Motivo::Tipo::Nenhum;
};

struct Caso {
    const char* nome;
    Bmp bmp;
    Esperado motivo;
    std::optional<Bmp> gemeo = std::nullopt;
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

Bmp com(void (*muda)(Bmp&)) {
    Bmp b;
    muda(b);
    return b;
}

// The same picture with another info header: 52 and 56 bytes carry the masks, 108 and 124 the
// colour-space data too.
Bmp cortado(Bmp b, std::int64_t menos) {
    b.corte = static_cast<std::int64_t>(monta(b).size()) - menos;
    return b;
}

// The pixels moved `depois` bytes further from the palette.
Bmp com_inicio(Bmp b, std::int64_t depois) {
    const std::string s = monta(b);
    b.inicio = depois;
    for (int i = 0; i < 4; ++i)
        b.inicio += static_cast<std::int64_t>(static_cast<unsigned char>(s[10 + i])) << (8 * i);
    return b;
}

using Tipo = Motivo::Tipo;
constexpr Tipo PLANOS = Tipo::Planos;
constexpr Tipo LADOS = Tipo::Lados;
constexpr Tipo SEM_LADO = Tipo::SemLado;
constexpr Tipo PROFUNDIDADE = Tipo::Profundidade;
constexpr Tipo COMPRESSAO = Tipo::Compressao;
constexpr Tipo TIPO = Tipo::CabecalhoDesconhecido;
constexpr Tipo MASCARAS = Tipo::Mascaras;
constexpr Tipo MEMORIA = Tipo::Memoria;
constexpr Tipo PALETA = Tipo::Paleta;
constexpr Tipo FORA = Tipo::ComprimidosFora;
constexpr Tipo CURTO = Tipo::ComprimidosCurtos;
constexpr Tipo LINHAS = Tipo::LinhasCurtas;
constexpr Tipo NAO_E_BMP = Tipo::NaoBmp;
constexpr Tipo DE_CIMA = Tipo::ComprimidaDeCima;
constexpr Tipo DENTRO_DO_CABECALHO = Tipo::PixelsNoCabecalho;
constexpr Tipo SEM_PALETA = Tipo::SemPaleta;
constexpr Tipo CABECALHO_CURTO = Tipo::CabecalhoCurto;
constexpr Tipo ALEM_DO_FIM = Tipo::PixelsAlemDoFim;
constexpr Tipo VAZIO = Tipo::Vazio;
constexpr Tipo PNG = Tipo::Png;
constexpr Tipo JPEG = Tipo::Jpeg;
constexpr Tipo GIF = Tipo::Gif;
constexpr Tipo JPEG_DENTRO = Tipo::JpegDentro;
constexpr Tipo PNG_DENTRO = Tipo::PngDentro;
constexpr Tipo SEM_MASCARAS = Tipo::SemMascaras;

// A 5-6-5 picture whose pixels have red's top bit, the top bit of the pixel, both set and clear.
Bmp rgb565_de_vermelho_variado() {
    Bmp b = com_bits(16, 3);
    for (int y = 0; y < 3; ++y)
        b.pixels += std::string("\x00\xf8\xe0\x07\x1f\x00\x10\x84\xef\x7b\x00\x00", 12);
    return b;
}

// A one-row bit-mask picture of these pixels, `bits` each, and the 24-bit picture it shows.
Bmp com_pixels(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
               const std::vector<std::uint32_t>& pixels) {
    Bmp m = com_mascaras(bits, r, g, b);
    m.largura = static_cast<std::int64_t>(pixels.size());
    m.altura = 1;
    for (std::uint32_t v : pixels)
        poe(m.pixels, v, static_cast<int>(bits / 8));
    m.pixels.resize((m.pixels.size() + 3) / 4 * 4, '\0');
    return m;
}
Bmp de_24_bits(const std::vector<std::uint32_t>& cores) {
    Bmp b;
    b.largura = static_cast<std::int64_t>(cores.size());
    b.altura = 1;
    for (std::uint32_t c : cores)
        poe(b.pixels, c, 3);
    b.pixels.resize((b.pixels.size() + 3) / 4 * 4, '\0');
    return b;
}

const std::string FIM = std::string("\x00\x01", 2);
const std::string FIM_DE_LINHA = std::string("\x00\x00", 2);
const std::string LINHA_DE_UNS = std::string("\x05\x01\x00\x00", 4);

const Caso casos[] = {
    // What the library's reader takes as it is.
    {"24_bits", Bmp{}, nullptr},
    {"32_bits", com_bits(32), nullptr},
    // 5-5-5, as the same file with its masks shows it.
    {"16_bits", com_bits(16), nullptr, com_mascaras(16, 0x7c00, 0x03e0, 0x001f)},
    {"8_bits", com_bits(8), nullptr},
    {"4_bits", com_bits(4), nullptr},
    {"1_bit", com_bits(1), nullptr},
    {"mascaras_16", com_bits(16, 3), nullptr},
    {"mascaras_15", com_mascaras(16, 0x7c00, 0x03e0, 0x001f), nullptr},
    {"mascaras_32", com_bits(32, 3), nullptr},
    {"paleta_curta", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 2;
     }),
     nullptr},
    {"os2_24", com_cabecalho(12, Bmp{}), nullptr},
    {"os2_8", com_cabecalho(12, com_bits(8)), nullptr},
    {"os2_4", com_cabecalho(12, com_bits(4)), nullptr},
    {"os2_1", com_cabecalho(12, com_bits(1)), nullptr},
    {"rle8", rle(8, RLE8_BOM), nullptr},
    {"rle8_com_sobra", rle(8, RLE8_BOM + std::string(64, '\xff')), nullptr},
    {"rle4", rle(4, RLE4_BOM), nullptr},
    {"rle8_com_salto", rle(8, RLE8_SALTO), nullptr},
    // Every row ended, no end-of-picture mark: the reader stops after the last row, and never
    // reads what follows it.
    {"rle8_sem_marca_de_fim",
     rle(8, std::string("\x05\x07\x00\x00\x05\x08\x00\x00\x05\x09\x00\x00", 12)), nullptr},
    {"rle8_dados_depois_da_ultima_linha",
     rle(8, FIM_DE_LINHA + FIM_DE_LINHA + FIM_DE_LINHA + std::string("\xff\x07", 2)), nullptr},
    // The palette read byte by byte through a gap the reader crosses itself.
    {"8_bits_com_intervalo", com_inicio(com_bits(8), 10), nullptr},
    // Only the last row's padding missing: the reader needs no more.
    {"24_bits_sem_o_preenchimento_final", cortado(Bmp{}, 1), nullptr},

    // The same pictures under the later headers, the way the tools write them.
    {"v2_mascaras_16", com_cabecalho(52, com_bits(16, 3)), nullptr, com_bits(16, 3)},
    {"v3_mascaras_32", com_cabecalho(56, com_bits(32, 3)), nullptr, com_bits(32, 3)},
    {"v4_24_bits", com_cabecalho(108, Bmp{}), nullptr, Bmp{}},
    {"v4_16_bits", com_cabecalho(108, com_bits(16)), nullptr,
     com_mascaras(16, 0x7c00, 0x03e0, 0x001f)},
    {"v5_24_bits", com_cabecalho(124, Bmp{}), nullptr, Bmp{}},
    {"v5_32_bits", com_cabecalho(124, com_bits(32)), nullptr, com_bits(32)},
    {"v5_8_bits", com_cabecalho(124, com_bits(8)), nullptr, com_bits(8)},
    {"v5_4_bits", com_cabecalho(124, com_bits(4)), nullptr, com_bits(4)},
    {"v5_1_bit", com_cabecalho(124, com_bits(1)), nullptr, com_bits(1)},
    {"v5_paleta_curta", com([](Bmp& b) {
         b.cabecalho = 124;
         b.bits = 8;
         b.cores = 2;
     }),
     nullptr, com([](Bmp& b) {
         b.bits = 8;
         b.cores = 2;
     })},
    {"v5_rle8", com_cabecalho(124, rle(8, RLE8_BOM)), nullptr, rle(8, RLE8_BOM)},
    {"v5_rle4", com_cabecalho(124, rle(4, RLE4_BOM)), nullptr, rle(4, RLE4_BOM)},
    {"v5_mascaras_15", com_cabecalho(124, com_mascaras(16, 0x7c00, 0x03e0, 0x001f)), nullptr,
     com_mascaras(16, 0x7c00, 0x03e0, 0x001f)},
    {"v5_mascaras_16", com_cabecalho(124, com_bits(16, 3)), nullptr, com_bits(16, 3)},
    {"v5_mascaras_32", com_cabecalho(124, com_bits(32, 3)), nullptr, com_bits(32, 3)},
    {"v5_com_perfil_de_cor", com([](Bmp& b) {
         b.cabecalho = 124;
         b.perfil = std::string(300, '\x42');
     }),
     nullptr, Bmp{}},
    // OS/2 2.x, whose fields past Windows' are the defaults, and its short form of 16 bytes.
    {"os2_2_24_bits", com_cabecalho(64, Bmp{}), nullptr, Bmp{}},
    {"os2_2_8_bits", com_cabecalho(64, com_bits(8)), nullptr, com_bits(8)},
    {"os2_2_1_bit", com_cabecalho(64, com_bits(1)), nullptr, com_bits(1)},
    {"os2_2_rle8", com_cabecalho(64, rle(8, RLE8_BOM)), nullptr, rle(8, RLE8_BOM)},
    {"os2_2_rle4", com_cabecalho(64, rle(4, RLE4_BOM)), nullptr, rle(4, RLE4_BOM)},
    {"os2_2_curto_24_bits", com_cabecalho(16, Bmp{}), nullptr, Bmp{}},
    {"os2_2_curto_4_bits", com_cabecalho(16, com_bits(4)), nullptr, com_bits(4)},
    // Top-down: the rows reversed for the reader.
    {"de_cima_24_bits", de_cima(Bmp{}), nullptr, Bmp{}},
    {"de_cima_32_bits", de_cima(com_bits(32)), nullptr, com_bits(32)},
    {"de_cima_8_bits", de_cima(com_bits(8)), nullptr, com_bits(8)},
    {"de_cima_1_bit", de_cima(com_bits(1)), nullptr, com_bits(1)},
    {"de_cima_mascaras_16", de_cima(com_bits(16, 3)), nullptr, com_bits(16, 3)},
    {"v5_de_cima_mascaras_32", com_cabecalho(124, de_cima(com_bits(32, 3))), nullptr,
     com_bits(32, 3)},
    {"de_cima_24_bits_sem_o_preenchimento_final", cortado(de_cima(Bmp{}), 1), nullptr, Bmp{}},
    // Fixed in the reader's copy: a long-word reader needs the padding, and a bit-mask reader
    // takes its pixels right after the masks.
    {"8_bits_sem_o_preenchimento_final", cortado(com_bits(8), 3), nullptr, com_bits(8)},
    {"1_bit_sem_o_preenchimento_final", cortado(com_bits(1), 3), nullptr, com_bits(1)},
    {"mascaras_32_com_intervalo", com_inicio(com_bits(32, 3), 8), nullptr, com_bits(32, 3)},
    {"mascaras_16_com_intervalo", com_inicio(com_bits(16, 3), 6), nullptr, com_bits(16, 3)},

    // Each limit, and one past it.
    {"um_lado_de_16384", com([](Bmp& b) {
         b.largura = 16384;
         b.altura = 1;
     }),
     nullptr},
    {"altura_de_16384", com([](Bmp& b) {
         b.largura = 1;
         b.altura = 16384;
     }),
     nullptr},
    {"largura_de_16385", com([](Bmp& b) {
         b.largura = 16385;
         b.altura = 1;
     }),
     LADOS},
    {"altura_de_16385", com([](Bmp& b) {
         b.largura = 1;
         b.altura = 16385;
     }),
     LADOS},
    {"altura_de_menos_16385", com([](Bmp& b) {
         b.largura = 1;
         b.altura = -16385;
     }),
     LADOS},
    {"largura_zero", com([](Bmp& b) { b.largura = 0; }), SEM_LADO},
    {"altura_zero", com([](Bmp& b) { b.altura = 0; }), SEM_LADO},
    {"largura_negativa", com([](Bmp& b) { b.largura = -5; }), SEM_LADO},
    {"largura_gigante", com([](Bmp& b) {
         b.largura = 1 << 30;
         b.altura = 4;
         b.corte = 200;
     }),
     LADOS},
    {"zero_planos", com([](Bmp& b) { b.planos = 0; }), PLANOS},
    {"dois_planos", com([](Bmp& b) { b.planos = 2; }), PLANOS},
    // 4096 x 2048 takes 32 MiB at 32 bits, just what a picture may; one row more is too much.
    {"memoria_no_limite", rle_em_branco(4096, 2048), nullptr},
    {"memoria_demais", rle_em_branco(4096, 2049), MEMORIA},
    {"rle8_gigante_vazio", rle_gigante(), MEMORIA},
    {"paleta_256", com_bits(8), nullptr},
    // No pixel can name an entry past 256: the rest of a longer palette is passed over.
    {"paleta_257", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 257;
     }),
     nullptr},
    {"paleta_enorme", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 0x80000000u;
         b.paleta = 256;
     }),
     nullptr},
    // An OS/2 palette is what lies before the pixels, up to the depth's count.
    {"os2_paleta_curta", com([](Bmp& b) {
         b.cabecalho = 12;
         b.bits = 8;
         b.paleta = 2;
     }),
     nullptr},
    {"os2_paleta_com_entrada_partida", com([](Bmp& b) {
         b.cabecalho = 12;
         b.bits = 4;
         b.paleta = 3;
         b.inicio = 26 + 3 * 3 + 2;
     }),
     nullptr},
    {"os2_sem_paleta", com([](Bmp& b) {
         b.cabecalho = 12;
         b.bits = 1;
         b.paleta = 0;
     }),
     SEM_PALETA},
    {"paleta_ate_os_pixels", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 2;
         b.inicio = 54 + 8;
     }),
     nullptr},
    {"pixels_dentro_da_paleta", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 2;
         b.inicio = 54 + 7;
     }),
     PALETA},
    {"24_bits_sem_um_byte_de_pixel", cortado(Bmp{}, 2), LINHAS},
    {"8_bits_sem_um_byte_de_pixel", cortado(com_bits(8), 4), LINHAS},
    {"de_cima_sem_um_byte_de_pixel", cortado(de_cima(Bmp{}), 2), LINHAS},
    {"sem_a_ultima_linha", cortado(Bmp{}, 16), LINHAS},
    {"so_o_cabecalho", com([](Bmp& b) { b.corte = 54; }), LINHAS},
    {"cabecalho_cortado", com([](Bmp& b) { b.corte = 53; }), CABECALHO_CURTO},
    {"v5_cortado", com([](Bmp& b) {
         b.cabecalho = 124;
         b.corte = 137;
     }),
     CABECALHO_CURTO},
    // Nowhere for a palette or masks to be: the offset itself is wrong.
    {"pixels_no_inicio_do_arquivo", com([](Bmp& b) { b.inicio = 0; }), DENTRO_DO_CABECALHO},
    {"8_bits_pixels_no_cabecalho", com([](Bmp& b) {
         b.bits = 8;
         b.inicio = 50;
     }),
     DENTRO_DO_CABECALHO},
    {"pixels_depois_do_fim", com([](Bmp& b) {
         b.inicio = 5000;
         b.corte = 4000;
     }),
     ALEM_DO_FIM},
    // Runs, copies and jumps that end exactly at the picture's edge, and one past it.
    {"rle_corrida_ate_o_fim_da_linha", rle(8, std::string("\x03\x07\x02\x07", 4) + FIM), nullptr},
    // Copies are padded to whole words, whatever the padding holds.
    {"rle_copia_ate_o_fim_da_linha",
     rle(8, std::string("\x00\x05\x01\x02\x03\x04\x05\xff", 8) + FIM), nullptr},
    {"rle4_corrida_ate_o_fim_da_linha", rle(4, std::string("\x05\x12", 2) + FIM), nullptr},
    {"rle4_copia_ate_o_fim_da_linha", rle(4, std::string("\x00\x05\x12\x34\x50\xff", 6) + FIM),
     nullptr},
    // Into the row's padding (8 pixels, for 5 at 8 or 4 bits) the reader would write over the
    // row it decoded before (here row 0, all 1s), or past the bitmap: the copy it gets stops
    // each at the edge. Past the padding is beyond any row.
    {"rle_corrida_um_alem", rle(8, LINHA_DE_UNS + std::string("\x03\x07\x03\x08", 4) + FIM),
     nullptr, rle(8, LINHA_DE_UNS + std::string("\x03\x07\x02\x08", 4) + FIM)},
    {"rle_corrida_ate_o_fim_do_preenchimento",
     rle(8, LINHA_DE_UNS + std::string("\x03\x07\x05\x08", 4) + FIM), nullptr,
     rle(8, LINHA_DE_UNS + std::string("\x03\x07\x02\x08", 4) + FIM)},
    {"rle_corrida_alem_do_preenchimento",
     rle(8, LINHA_DE_UNS + std::string("\x03\x07\x06\x08", 4) + FIM), FORA},
    {"rle_corrida_de_255", rle(8, std::string("\xff\x07", 2) + FIM), FORA},
    {"rle_corrida_depois_da_borda",
     rle(8, LINHA_DE_UNS + std::string("\x05\x07\x02\x08", 4) + FIM_DE_LINHA + FIM), nullptr,
     rle(8, LINHA_DE_UNS + std::string("\x05\x07", 2) + FIM_DE_LINHA + FIM)},
    {"rle_copia_um_alem",
     rle(8, LINHA_DE_UNS + std::string("\x00\x06\x02\x03\x04\x05\x06\x07", 8) + FIM), nullptr,
     rle(8, LINHA_DE_UNS + std::string("\x00\x05\x02\x03\x04\x05\x06\x00", 8) + FIM)},
    {"rle_copia_alem_do_preenchimento",
     rle(8,
         LINHA_DE_UNS + std::string("\x00\x09\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x00", 12) + FIM),
     FORA},
    {"rle_copia_que_sobra_em_dois",
     rle(8, LINHA_DE_UNS + std::string("\x03\x09\x00\x04\x02\x03\x04\x05", 8) + FIM), nullptr,
     rle(8, LINHA_DE_UNS + std::string("\x03\x09\x01\x02\x01\x03", 6) + FIM)},
    {"rle4_corrida_um_alem", rle(4, LINHA_DE_UNS + std::string("\x06\x23", 2) + FIM), nullptr,
     rle(4, LINHA_DE_UNS + std::string("\x05\x23", 2) + FIM)},
    {"rle4_corrida_alem_do_preenchimento", rle(4, LINHA_DE_UNS + std::string("\x09\x23", 2) + FIM),
     FORA},
    {"rle4_copia_um_alem", rle(4, LINHA_DE_UNS + std::string("\x00\x07\x23\x45\x67\x80", 6) + FIM),
     nullptr, rle(4, LINHA_DE_UNS + std::string("\x00\x05\x23\x45\x60\x00", 6) + FIM)},
    {"rle4_copia_que_sobra_em_dois",
     rle(4, LINHA_DE_UNS + std::string("\x03\x99\x00\x04\x23\x45", 6) + FIM), nullptr,
     rle(4, LINHA_DE_UNS + std::string("\x03\x99\x02\x23", 4) + FIM)},
    // As ImageMagick writes its rows: padded to whole words of pixels.
    {"rle8_linhas_em_palavras",
     rle(8, std::string("\x05\x07\x03\x00\x00\x00\x05\x08\x03\x00\x00\x00\x05\x09\x03\x00\x00\x00",
                        18) +
                FIM),
     nullptr, rle(8, std::string("\x05\x07\x00\x00\x05\x08\x00\x00\x05\x09\x00\x00", 12) + FIM)},
    // At widths of 1 to 4 modulo 8 a row's padding holds fewer pixels at 8 bits than at 4.
    {"rle8_largura_1_alem_da_palavra", rle(8, std::string("\x05\x07", 2) + FIM, 1), FORA},
    {"rle4_largura_1_ate_a_palavra", rle(4, std::string("\x08\x23", 2) + FIM, 1), nullptr,
     rle(4, std::string("\x01\x23", 2) + FIM, 1)},
    {"rle8_largura_3_alem_da_palavra", rle(8, std::string("\x05\x07", 2) + FIM, 3), FORA},
    {"rle4_largura_3_ate_a_palavra", rle(4, std::string("\x08\x23", 2) + FIM, 3), nullptr,
     rle(4, std::string("\x03\x23", 2) + FIM, 3)},
    {"rle8_largura_12_alem_da_palavra", rle(8, std::string("\x0d\x07", 2) + FIM, 12), FORA},
    {"rle4_largura_12_ate_a_palavra", rle(4, std::string("\x10\x23", 2) + FIM, 12), nullptr,
     rle(4, std::string("\x0c\x23", 2) + FIM, 12)},
    // A run after a jump is cut where the jump left it.
    {"rle_salto_e_corrida_no_preenchimento",
     rle(8, LINHA_DE_UNS + std::string("\x00\x02\x03\x00\x04\x08", 6) + FIM), nullptr,
     rle(8, LINHA_DE_UNS + std::string("\x00\x02\x03\x00\x02\x08", 6) + FIM)},
    {"rle_salto_ate_a_borda", rle(8, std::string("\x00\x02\x05\x00", 4) + FIM_DE_LINHA + FIM),
     nullptr},
    {"rle_salto_um_alem_da_borda", rle(8, std::string("\x00\x02\x06\x00", 4) + FIM), FORA},
    {"rle_salto_ate_o_fim_da_imagem", rle(8, std::string("\x00\x02\x00\x03", 4) + FIM), nullptr},
    {"rle_salto_um_alem_da_imagem", rle(8, std::string("\x00\x02\x00\x04", 4) + FIM), FORA},
    {"rle_corrida_depois_do_salto_ao_fim", rle(8, std::string("\x00\x02\x00\x03\x01\x07", 6) + FIM),
     FORA},
    {"rle_sem_fim", rle(8, std::string("\x04\x07", 2)), CURTO},
    // Every pixel there, and nothing after the last: the reader's copy gets the end mark.
    {"rle_ultima_linha_sem_fim", rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x05\x07", 2)),
     nullptr, rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x05\x07", 2) + FIM)},
    {"rle4_sem_marca_no_fim",
     rle(4, LINHA_DE_UNS + LINHA_DE_UNS + std::string("\x00\x02\x03\x00\x02\x45", 6)), nullptr,
     rle(4, LINHA_DE_UNS + LINHA_DE_UNS + std::string("\x00\x02\x03\x00\x02\x45", 6) + FIM)},
    {"rle_sem_marca_no_fim_alem_da_borda",
     rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x03\x07\x04\x08", 4)), nullptr,
     rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x03\x07\x02\x08", 4) + FIM)},
    {"rle_ultima_linha_incompleta",
     rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x04\x07", 2)), CURTO},
    {"rle_ultima_linha_e_um_byte",
     rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x05\x07\x00", 3)), CURTO},
    {"rle_salto_ao_fim_sem_marca",
     rle(8, FIM_DE_LINHA + FIM_DE_LINHA + std::string("\x00\x02\x00\x01", 4)), CURTO},
    {"rle_copia_cortada", rle(8, std::string("\x00\x05\x01\x02", 4)), CURTO},
    {"rle_salto_cortado", rle(8, std::string("\x00\x02\x01", 3)), CURTO},

    // Kinds and fields the reader cannot take.
    {"vazio", com([](Bmp& b) { b.corte = 0; }), VAZIO},
    {"assinatura", com([](Bmp& b) { b.assinatura = "MB"; }), NAO_E_BMP},
    {"so_a_assinatura", com([](Bmp& b) { b.corte = 17; }), CABECALHO_CURTO},
    // Other formats renamed to .bmp, known by their first bytes.
    {"png", com([](Bmp& b) { b.assinatura = "\x89PNG\r\n\x1a\n"; }), PNG},
    {"jpeg_renomeado", com([](Bmp& b) { b.assinatura = "\xff\xd8\xff\xe0"; }), JPEG},
    {"gif87a", com([](Bmp& b) { b.assinatura = "GIF87a"; }), GIF},
    {"gif89a", com([](Bmp& b) { b.assinatura = "GIF89a"; }), GIF},
    {"quase_png", com([](Bmp& b) { b.assinatura = "\x89PNG\r\n\x1a"; }), NAO_E_BMP},
    {"cabecalho_60", com_cabecalho(60, Bmp{}), TIPO},
    {"cabecalho_20", com_cabecalho(20, Bmp{}), TIPO},
    // OS/2 2.x: Windows' first fields, OS/2's depths and compressions, and its own past them.
    {"os2_2_meio_tom", com([](Bmp& b) {
         b = com_cabecalho(64, com_bits(1));
         b.meio_tom = 1;
     }),
     TIPO},
    {"os2_2_huffman", com_cabecalho(64, com_bits(1, 3)), COMPRESSAO},
    {"os2_2_rle24", com_cabecalho(64, com_bits(24, 4)), COMPRESSAO},
    {"os2_2_32_bits", com_cabecalho(64, com_bits(32)), PROFUNDIDADE},
    {"os2_2_curto_16_bits", com_cabecalho(16, com_bits(16)), PROFUNDIDADE},
    {"7_bits", com_bits(7), PROFUNDIDADE},
    {"2_bits", com_bits(2), PROFUNDIDADE},
    {"0_bits", com_bits(0), PROFUNDIDADE},
    {"os2_32_bits", com_cabecalho(12, com_bits(32)), PROFUNDIDADE},
    // Pictures inside a BMP, which declare no depth of their own.
    {"jpeg", com_bits(0, 4), JPEG_DENTRO},
    {"png_no_bmp", com_bits(0, 5), PNG_DENTRO},
    {"mascaras_com_alfa_do_windows_ce", com_bits(32, 6), COMPRESSAO},
    {"rle_em_24_bits", com([](Bmp& b) {
         b.compressao = 1;
         b.pixels = RLE8_BOM;
     }),
     COMPRESSAO},
    {"rle8_em_4_bits", com([](Bmp& b) {
         b.bits = 4;
         b.compressao = 1;
         b.pixels = RLE8_BOM;
     }),
     COMPRESSAO},
    {"rle4_em_8_bits", com([](Bmp& b) {
         b.bits = 8;
         b.compressao = 2;
         b.pixels = RLE4_BOM;
     }),
     COMPRESSAO},
    {"mascaras_em_24_bits", com_bits(24, 3), COMPRESSAO},
    {"rle_de_cima_para_baixo", de_cima(rle(8, RLE8_BOM)), DE_CIMA},
    {"rle4_de_cima_para_baixo", de_cima(rle(4, RLE4_BOM)), DE_CIMA},
    // Masks the reader lacks: each channel widened to 8 bits by repeating its bits, as the
    // library widens 5 and 6 (a 4-bit 0x8 is 0x88, a 5-bit 1 is 8).
    {"mascaras_4444",
     com_pixels(16, 0x0f00, 0x00f0, 0x000f, {0x0f00, 0x00f0, 0x000f, 0x0842, 0x0fff, 0x0000}),
     nullptr, de_24_bits({0xff0000, 0x00ff00, 0x0000ff, 0x884422, 0xffffff, 0x000000})},
    {"mascaras_32_de_16", com_pixels(32, 0xf800, 0x07e0, 0x001f, {0xf800, 0x07e0, 0x0821, 0x1234}),
     nullptr, de_24_bits({0xff0000, 0x00ff00, 0x080408, 0x1045a5})},
    {"mascaras_com_verde_de_outra",
     com_pixels(16, 0xf800, 0x03e0, 0x001f, {0xfc00, 0x03e0, 0x0421, 0x0400}), nullptr,
     de_24_bits({0xff0000, 0x00ff00, 0x000808, 0x000000})},
    {"mascaras_azul_vermelho", com_pixels(32, 0xff, 0xff00, 0xff0000, {0x332211, 0xff, 0xff0000}),
     nullptr, de_24_bits({0x112233, 0xff0000, 0x0000ff})},
    {"mascaras_32_com_azul_de_outra",
     com_pixels(32, 0xff0000, 0xff00, 0xff000000u, {0x12345678u, 0xff000000u}), nullptr,
     de_24_bits({0x345612, 0x0000ff})},
    {"mascaras_10_10_10", com_pixels(32, 0x3ff00000, 0xffc00, 0x3ff, {0x3ff00000, 0x200ff, 0x3}),
     nullptr, de_24_bits({0xff0000, 0x00203f, 0x000000})},
    // The reader would pick its depth from these, and nothing can be read under the others.
    {"mascaras_16_de_32", com_mascaras(16, 0xff0000, 0xff00, 0xff), MASCARAS},
    {"mascaras_que_se_cruzam", com_mascaras(16, 0xf800, 0x0fe0, 0x001f), MASCARAS},
    {"mascara_partida", com_mascaras(32, 0xff0000, 0xf00f, 0xff), MASCARAS},
    {"mascara_vazia", com_mascaras(32, 0xff0000, 0, 0xff), MASCARAS},
    // The top bit of a 5-6-5 pixel is red's: no alpha mask makes it transparency.
    {"v5_mascaras_16_com_alfa_declarado", com([](Bmp& b) {
         b = com_cabecalho(124, rgb565_de_vermelho_variado());
         b.alfa = 0x8000;
     }),
     nullptr, rgb565_de_vermelho_variado()},
    // As ImageMagick's BMP3: writes 5-6-5: bit masks announced, none written.
    {"mascaras_ausentes", com([](Bmp& b) {
         b.bits = 16;
         b.compressao = 3;
         b.inicio = 54;
     }),
     SEM_MASCARAS},
};

class Cabecalho : public testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        set_color_depth(32);
    }
};

// What is accepted the library really reads, at the header's size, into just what load_bitmap
// makes of the twin in each depth; what is refused never reaches it, for the reason the row
// gives.
TEST_P(Cabecalho, AceitaSoOQueOLeitorLeComSeguranca) {
    const Caso& caso = GetParam();
    const std::string conteudo = monta(caso.bmp);
    EXPECT_EQ(verifica(conteudo).gettipo(), caso.motivo.tipo) << verifica(conteudo).Texto();

    const ArquivoTemporario arquivo(conteudo); // the library picks its reader by the ending
    const ArquivoTemporario gemeo(caso.gemeo ? monta(*caso.gemeo) : conteudo);
    Motivo razao = Tipo::Sistema;
    BITMAP* imagem = ArquivoBmp::Carrega(arquivo.nome, &razao);
    if (caso.motivo.tipo == Tipo::Nenhum) {
        ASSERT_NE(imagem, nullptr) << razao.Texto();
        EXPECT_EQ(razao, Motivo());
        EXPECT_EQ(imagem->w, caso.bmp.largura);
        EXPECT_EQ(imagem->h, std::abs(caso.bmp.altura));
        for (int profundidade : {32, 16, 8}) {
            set_color_depth(profundidade);
            BITMAP* nossa = ArquivoBmp::Carrega(arquivo.nome, &razao);
            BITMAP* dela = pela_biblioteca(gemeo.nome);
            EXPECT_EQ(bitmap_color_depth(nossa), profundidade);
            EXPECT_TRUE(iguais(nossa, dela)) << "at " << profundidade << " bits";
            destroy_bitmap(nossa);
            destroy_bitmap(dela);
        }
    } else {
        EXPECT_EQ(imagem, nullptr);
        EXPECT_EQ(razao, caso.motivo.tipo) << razao.Texto();
    }
    destroy_bitmap(imagem);
}

INSTANTIATE_TEST_SUITE_P(Tabela, Cabecalho, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& info) {
                             return std::string(info.param.nome);
                         });

// The decoded size counts both bitmaps: the one the reader decodes into, 4 bytes a pixel for a
// 32-bit file, 3 for 24 and 1 for a palette, and the one in the colour depth in force, 2 bytes a
// pixel at 15 and 16 bits. At 16-bit colour the first is the larger for true-colour files. The
// files are cut short, which is found only after the size: "cut short" means the size passed.
TEST(Memoria, ContaOBitmapDoLeitorEODaTela) {
    inicia_biblioteca();
    const struct {
        int profundidade;
        std::uint32_t bits;
        std::int64_t largura, altura;
        Tipo motivo;
    } casos[] = {
        {16, 32, 4096, 2048, LINHAS},  {16, 32, 4096, 2049, MEMORIA}, {16, 24, 4096, 2730, LINHAS},
        {16, 24, 4096, 2731, MEMORIA}, {16, 8, 4096, 4096, LINHAS},   {16, 8, 4096, 4097, MEMORIA},
        {15, 8, 4096, 4096, LINHAS},   {15, 8, 4096, 4097, MEMORIA},  {32, 8, 4096, 2048, LINHAS},
        {32, 8, 4096, 2049, MEMORIA},
    };
    for (const auto& c : casos) {
        set_color_depth(c.profundidade);
        Bmp b = com_bits(c.bits);
        b.largura = c.largura;
        b.altura = c.altura;
        b.corte = 2000;
        EXPECT_EQ(verifica(monta(b)), c.motivo)
            << c.bits << " bits, " << c.altura << " rows, at " << c.profundidade;
    }
    set_color_depth(32);
}

// The refusals whose advice is to scale the picture down are those that the same picture made
// smaller would not get, and only those.
TEST(Motivo, ReduzirSoOQueUmaImagemMenorResolve) {
    inicia_biblioteca();
    set_color_depth(32);
    const auto lados = [](std::int64_t largura, std::int64_t altura) {
        Bmp b;
        b.largura = largura;
        b.altura = altura;
        b.corte = 60;
        return b;
    };
    const struct {
        const char* nome;
        std::string arquivo;
        bool por_tamanho;
    } casos[] = {
        {"largura_de_16385", monta(lados(16385, 1)), true},
        {"altura_de_menos_16385", monta(lados(1, -16385)), true},
        {"memoria", monta(rle_em_branco(4096, 2049)), true},
        {"largura_zero", monta(lados(0, 1)), false},
        {"largura_negativa", monta(lados(-3, 1)), false},
        {"nao_e_bmp", "not a picture", false},
        {"linhas_cortadas", monta(lados(5, 3)), false},
        {"fora", monta(rle(8, std::string("\xff\x07", 2) + FIM)), false},
    };
    for (const auto& c : casos) {
        const Motivo motivo = verifica(c.arquivo);
        ASSERT_TRUE(motivo) << c.nome;
        EXPECT_EQ(motivo.getconselho() == Motivo::Conselho::Reduzir, c.por_tamanho)
            << c.nome << ": " << motivo.Texto();
    }
}

// Transparency as tools write it. The 5 x 3 pixels, stored rows first, with their alpha: fully
// transparent, opaque, half and almost transparent.
struct Pixel {
    unsigned char r, g, b, a;
};
Pixel pixel_de_teste(int i, unsigned char (*alfa)(int)) {
    return {static_cast<unsigned char>(40 * i), static_cast<unsigned char>(200 - 9 * i),
            static_cast<unsigned char>(17 * i + 5), alfa(i)};
}
unsigned char alfa_variado(int i) {
    const unsigned char a[] = {0, 255, 128, 1};
    return a[i % 4];
}
unsigned char alfa_binario(int i) {
    return i % 4 ? 255 : 0;
}
unsigned char alfa_zero(int /*i*/) {
    return 0;
}
unsigned char alfa_cheio(int /*i*/) {
    return 255;
}
// Where alfa_variado is 0 under an alpha mask of the top bit alone, and of the low four.
unsigned char sem_o_bit_7(int i) {
    return alfa_variado(i) & 0x80 ? 255 : 0;
}
unsigned char sem_os_bits_baixos(int i) {
    return alfa_variado(i) & 0x0f ? 255 : 0;
}

// The pixels as a 32-bit file stores them, as a 5-5-5 16-bit one (with the alpha bit), and as
// the 24-bit twin shows them, with fully transparent pixels bright pink when `mascara`.
std::string pixels_32(unsigned char (*alfa)(int), bool de_cima = false) {
    std::string s;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const Pixel p = pixel_de_teste((de_cima ? 2 - y : y) * 5 + x, alfa);
            s += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r),
                  static_cast<char>(p.a)};
        }
    return s;
}
std::string pixels_16(unsigned char (*alfa)(int), bool alfa_no_arquivo) {
    std::string s;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const Pixel p = pixel_de_teste(y * 5 + x, alfa);
            std::uint32_t v = (p.r >> 3) << 10 | (p.g >> 3) << 5 | p.b >> 3;
            if (alfa_no_arquivo)
                v |= p.a ? 0x8000 : 0;
            else if (p.a == 0)
                v = 0x7c1f;
            poe(s, v, 2);
        }
        s += std::string(2, '\0');
    }
    return s;
}
Bmp gemeo_24(unsigned char (*alfa)(int), bool mascara) {
    Bmp b;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const Pixel p = pixel_de_teste(y * 5 + x, alfa);
            if (mascara && p.a == 0)
                b.pixels += std::string("\xff\x00\xff", 3);
            else
                b.pixels +=
                    {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
        }
        b.pixels += '\0';
    }
    return b;
}

Bmp com_alfa(std::uint32_t cabecalho, std::uint32_t compressao, std::uint32_t alfa,
             std::string pixels, bool de_cima = false) {
    Bmp b = com_bits(32, compressao);
    b.cabecalho = cabecalho;
    b.alfa = alfa;
    b.pixels = std::move(pixels);
    if (de_cima)
        b.altura = -3;
    return b;
}

Bmp argb_1555(unsigned char (*alfa)(int)) {
    Bmp b = com_mascaras(16, 0x7c00, 0x03e0, 0x001f);
    b.cabecalho = 124;
    b.alfa = 0x8000;
    b.pixels = pixels_16(alfa, true);
    return b;
}

// ImageMagick's ARGB4444: its 4-bit channels are drawn as 8 (0x8 is 0x88), as it reads them.
Bmp argb_4444() {
    Bmp b = com_mascaras(16, 0x0f00, 0x00f0, 0x000f);
    b.cabecalho = 124;
    b.alfa = 0xf000;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const Pixel p = pixel_de_teste(y * 5 + x, alfa_variado);
            poe(b.pixels, (p.a >> 4) << 12 | (p.r >> 4) << 8 | (p.g >> 4) << 4 | p.b >> 4, 2);
        }
        b.pixels += std::string(2, '\0');
    }
    return b;
}
Bmp gemeo_de_4444() {
    Bmp b;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const Pixel p = pixel_de_teste(y * 5 + x, alfa_variado);
            if (p.a >> 4 == 0)
                b.pixels += std::string("\xff\x00\xff", 3);
            else
                for (int c : {p.b, p.g, p.r})
                    b.pixels += static_cast<char>((c >> 4) * 0x11);
        }
        b.pixels += '\0';
    }
    return b;
}

Bmp rgb_555_com_rosa(unsigned char (*alfa)(int)) {
    Bmp b = com_mascaras(16, 0x7c00, 0x03e0, 0x001f);
    b.pixels = pixels_16(alfa, false);
    return b;
}

struct CasoDeAlfa {
    const char* nome = nullptr;
    Bmp bmp;
    Bmp gemeo; // what it must show
    int transparentes = 0;
};

// A fully transparent pixel shows the background as bright pink does: it decodes to the mask
// colour, in 32- and 16-bit colour alike; every other pixel keeps its colour. That is where the
// header declares alpha and the picture uses it: a channel all 0 is one its writer never filled.
// A 40-byte header declares none: its fourth byte is alpha only when it holds nothing but 0 and
// 255, both, as Pillow writes it; Windows leaves it 0, and other values are not alpha.
TEST(Transparencia, PixelTotalmenteTransparenteFicaComACorDaMascara) {
    inicia_biblioteca();
    const CasoDeAlfa casos[] = {
        {"v5_mascaras_32", com_alfa(124, 3, 0xff000000u, pixels_32(alfa_variado)),
         gemeo_24(alfa_variado, true), 4},
        {"v4_32_bits", com_alfa(108, 0, 0xff000000u, pixels_32(alfa_variado)),
         gemeo_24(alfa_variado, true), 4},
        {"v3_mascaras_32", com_alfa(56, 3, 0xff000000u, pixels_32(alfa_variado)),
         gemeo_24(alfa_variado, true), 4},
        {"v5_de_cima", com_alfa(124, 3, 0xff000000u, pixels_32(alfa_variado, true), true),
         gemeo_24(alfa_variado, true), 4},
        {"v5_argb_1555", argb_1555(alfa_variado), rgb_555_com_rosa(alfa_variado), 4},
        {"v5_argb_4444", argb_4444(), gemeo_de_4444(), 7},
        // Any one run of bits the colours leave free is alpha, and 0 there is transparent.
        {"v4_alfa_no_bit_de_cima", com_alfa(108, 0, 0x80000000u, pixels_32(alfa_variado)),
         gemeo_24(sem_o_bit_7, true), 7},
        {"v5_alfa_em_4_bits", com_alfa(124, 3, 0x0f000000u, pixels_32(alfa_variado)),
         gemeo_24(sem_os_bits_baixos, true), 8},
        {"alfa_todo_zero", com_alfa(124, 3, 0xff000000u, pixels_32(alfa_zero)),
         gemeo_24(alfa_zero, false), 0},
        {"nada_transparente", com_alfa(124, 3, 0xff000000u, pixels_32(alfa_cheio)),
         gemeo_24(alfa_cheio, false), 0},
        {"40_bytes_so_0_e_255", com_alfa(40, 0, 0, pixels_32(alfa_binario)),
         gemeo_24(alfa_binario, true), 4},
        {"40_bytes_mascaras_so_0_e_255", com_alfa(40, 3, 0, pixels_32(alfa_binario)),
         gemeo_24(alfa_binario, true), 4},
        {"40_bytes_de_cima_so_0_e_255", com_alfa(40, 0, 0, pixels_32(alfa_binario, true), true),
         gemeo_24(alfa_binario, true), 4},
        {"40_bytes_todo_zero", com_alfa(40, 0, 0, pixels_32(alfa_zero)), gemeo_24(alfa_zero, false),
         0},
        {"40_bytes_com_outros_valores", com_alfa(40, 0, 0, pixels_32(alfa_variado)),
         gemeo_24(alfa_variado, false), 0},
        {"alfa_sobre_o_azul", com_alfa(124, 3, 0x000000ffu, pixels_32(alfa_variado)),
         gemeo_24(alfa_variado, false), 0},
        {"alfa_partido", com_alfa(124, 3, 0x81000000u, pixels_32(alfa_variado)),
         gemeo_24(alfa_variado, false), 0},
    };
    for (const CasoDeAlfa& caso : casos)
        for (int profundidade : {32, 16, 8}) {
            SCOPED_TRACE(std::string(caso.nome) + " at " + std::to_string(profundidade) + " bits");
            set_color_depth(profundidade);
            const ArquivoTemporario arquivo(monta(caso.bmp)), gemeo(monta(caso.gemeo));
            Motivo motivo;
            BITMAP* nossa = ArquivoBmp::Carrega(arquivo.nome, &motivo);
            BITMAP* dela = pela_biblioteca(gemeo.nome);
            ASSERT_NE(nossa, nullptr) << motivo.Texto();
            EXPECT_TRUE(iguais(nossa, dela));
            int mascara = 0;
            for (int y = 0; y < nossa->h; ++y)
                for (int x = 0; x < nossa->w; ++x)
                    mascara += getpixel(nossa, x, y) == bitmap_mask_color(nossa);
            EXPECT_EQ(mascara, caso.transparentes);
            destroy_bitmap(nossa);
            destroy_bitmap(dela);
        }
    set_color_depth(32);
}

// Colours near pink. A palette keeps 6 bits a channel in the reader, and a 15- or 16-bit screen 5
// or 6 of every colour: each colour here lands on the mask colour somewhere, or lies just past
// where that starts.
const std::uint32_t quase_rosas[] = {0xff00ff, 0xff00fa, 0xfa02ff, 0xff03ff, 0xfd01fe, 0xff06f9,
                                     0xff04ff, 0xf803f8, 0xfc00fc, 0xf700ff, 0x28c811};

// `forma` (its depth, compression, header and direction) painted with these colours: two rows,
// the top one in reverse order. Palette pictures, of 1 to 8 bits, plain or run-length, get them
// as their palette.
Bmp pintada(Bmp forma, const std::vector<std::uint32_t>& cores) {
    const auto largura = static_cast<int>(cores.size());
    forma.largura = largura;
    forma.altura = forma.altura < 0 ? -2 : 2;
    forma.pixels.clear();
    if (forma.bits <= 8) {
        forma.cores_da_paleta = cores;
        forma.cores = static_cast<std::uint32_t>(largura);
    }
    for (int guardada = 0; guardada < 2; ++guardada) {
        const bool de_cima_para_baixo = forma.altura < 0;
        std::string linha;
        for (int i = 0; i < largura; ++i) {
            const int x = (guardada == 1) != de_cima_para_baixo ? largura - 1 - i : i;
            const std::uint32_t c = cores[static_cast<std::size_t>(x)];
            if (forma.compressao == 1)
                linha += {'\x01', static_cast<char>(x)};
            else if (forma.compressao == 2) // a run of one, its entry in the high half
                linha += {'\x01', static_cast<char>(x << 4)};
            else if (forma.bits < 8) {
                const int por_byte = 8 / static_cast<int>(forma.bits);
                if (i % por_byte == 0)
                    linha += '\0';
                const int desloca = 8 - static_cast<int>(forma.bits) * (i % por_byte + 1);
                linha.back() = static_cast<char>(linha.back() | x << desloca);
            } else if (forma.bits == 8)
                linha += static_cast<char>(x);
            else
                poe(linha, c, static_cast<int>(forma.bits / 8));
        }
        if (forma.compressao == 1 || forma.compressao == 2)
            linha += FIM_DE_LINHA;
        else
            linha.resize((linha.size() + 3) / 4 * 4, '\0');
        forma.pixels += linha;
    }
    if (forma.compressao == 1 || forma.compressao == 2)
        forma.pixels += FIM;
    return forma;
}

int rosas(BITMAP* b) {
    int n = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            n += getpixel(b, x, y) == bitmap_mask_color(b);
    return n;
}

// The channels a pixel shows, 8 bits each.
struct Mostrada {
    int r, g, b;
};
Mostrada mostrada(BITMAP* bmp, int x, int y) {
    const int p = getpixel(bmp, x, y), d = bitmap_color_depth(bmp);
    return {getr_depth(d, p), getg_depth(d, p), getb_depth(d, p)};
}
int distancia(const Mostrada& m, std::uint32_t c) {
    const int r = static_cast<int>(c >> 16 & 0xff) - m.r, g = static_cast<int>(c >> 8 & 0xff) - m.g,
              b = static_cast<int>(c & 0xff) - m.b;
    return r * r + g * g + b * b;
}

// Of every colour a screen of `profundidade` shows from a true-colour picture (or from a
// palette, whose entries the reader keeps at 6 bits), apart from pink, the distance of the
// nearest to `c`: found by trying them all.
// The 8-bit values a screen of `profundidade` shows for one channel, in order.
std::vector<int> niveis(int canal, int profundidade, bool paleta) {
    std::vector<int> n;
    for (int v = 0; v < 256; ++v) {
        const int lido = paleta ? _rgb_scale_6[v >> 2] : v;
        const int p = makecol_depth(profundidade, canal == 0 ? lido : 0, canal == 1 ? lido : 0,
                                    canal == 2 ? lido : 0);
        const int nivel = canal == 0   ? getr_depth(profundidade, p)
                          : canal == 1 ? getg_depth(profundidade, p)
                                       : getb_depth(profundidade, p);
        if (n.empty() || n.back() != nivel)
            n.push_back(nivel);
    }
    return n;
}

int menor_distancia(std::uint32_t c, int profundidade, bool paleta) {
    const std::vector<int> vermelhos = niveis(0, profundidade, paleta),
                           verdes = niveis(1, profundidade, paleta),
                           azuis = niveis(2, profundidade, paleta);
    int menor = 1 << 30;
    for (int r : vermelhos)
        for (int g : verdes)
            for (int b : azuis)
                if (!(r == 255 && g == 0 && b == 255))
                    menor = std::min(menor, distancia({r, g, b}, c));
    return menor;
}

// Only exact pink is transparent. A colour that would land on the mask colour at the depth in
// force is drawn as the nearest colour the screen shows that is not pink (nearest by the sum of
// the squared differences of red, green and blue); every other colour is drawn as load_bitmap
// draws it.
TEST(Rosa, SoORosaExatoFicaTransparente) {
    inicia_biblioteca();
    const struct {
        const char* nome = nullptr;
        Bmp forma;
    } formas[] = {
        {"24_bits", Bmp{}},
        {"32_bits", com_bits(32)},
        {"de_cima_24_bits", de_cima(Bmp{})},
        {"8_bits", com_bits(8)},
        {"os2_8_bits", com_cabecalho(12, com_bits(8))},
        {"rle8", com_bits(8, 1)},
    };
    const std::vector<std::uint32_t> cores(std::begin(quase_rosas), std::end(quase_rosas));
    for (const auto& forma : formas)
        for (int profundidade : {32, 16, 15}) {
            SCOPED_TRACE(std::string(forma.nome) + " at " + std::to_string(profundidade) + " bits");
            set_color_depth(profundidade);
            const bool paleta = forma.forma.bits <= 8;
            const ArquivoTemporario arquivo(monta(pintada(forma.forma, cores)));
            Bmp de_baixo = forma.forma; // the library reads only rows stored bottom-up
            de_baixo.altura = std::abs(de_baixo.altura);
            const ArquivoTemporario gemeo(monta(pintada(de_baixo, cores)));
            Motivo motivo;
            const Bitmap nossa(ArquivoBmp::Carrega(arquivo.nome, &motivo));
            const Bitmap dela(pela_biblioteca(gemeo.nome));
            ASSERT_NE(nossa.bmp, nullptr) << motivo.Texto();
            ASSERT_NE(dela.bmp, nullptr);
            const int mascara = bitmap_mask_color(nossa.bmp);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < nossa.bmp->w; ++x) {
                    const std::uint32_t cor =
                        cores[static_cast<std::size_t>(y == 1 ? x : nossa.bmp->w - 1 - x)];
                    SCOPED_TRACE(testing::Message() << "colour " << std::hex << cor);
                    const int p = getpixel(nossa.bmp, x, y);
                    if (cor == 0xff00ff)
                        EXPECT_EQ(p, mascara);
                    else if (getpixel(dela.bmp, x, y) != mascara)
                        EXPECT_EQ(p, getpixel(dela.bmp, x, y));
                    else {
                        EXPECT_NE(p, mascara);
                        EXPECT_EQ(distancia(mostrada(nossa.bmp, x, y), cor),
                                  menor_distancia(cor, profundidade, paleta));
                    }
                }
            EXPECT_EQ(rosas(nossa.bmp), 2); // pink, once a row
        }
    set_color_depth(32);
}

// At 16 bits, (248, 3, 248) is shown as (247, 4, 247): each channel at its nearest level, none
// of them pink's. Moving green alone would show (255, 4, 255), farther.
TEST(Rosa, QuaseRosaVaiAoVizinhoMaisPerto) {
    inicia_biblioteca();
    set_color_depth(16);
    const ArquivoTemporario arquivo(monta(pintada(Bmp{}, {0xf803f8})));
    Motivo motivo;
    const Bitmap nossa(ArquivoBmp::Carrega(arquivo.nome, &motivo));
    ASSERT_NE(nossa.bmp, nullptr) << motivo.Texto();
    const Mostrada m = mostrada(nossa.bmp, 0, 0);
    EXPECT_EQ(m.r, 247);
    EXPECT_EQ(m.g, 4);
    EXPECT_EQ(m.b, 247);
    set_color_depth(32);
}

// A 5-6-5 picture keeps 6 bits of green, which a 15-bit screen cuts to 5: green 1 beside full red
// and blue would land on the mask colour there, and moves to 2.
TEST(Rosa, Verde565NaTelaDe15Bits) {
    inicia_biblioteca();
    const auto de_565 = [](const std::vector<std::uint32_t>& pixels) {
        Bmp b = com_bits(16, 3);
        b.largura = static_cast<std::int64_t>(pixels.size());
        b.altura = 1;
        for (std::uint32_t v : pixels)
            poe(b.pixels, v, 2);
        return b;
    };
    const std::uint32_t rosa = 31 << 11 | 31, quase = rosa | 1 << 5, fora = rosa | 2 << 5,
                        menos_vermelho = quase - (1 << 11);
    const std::vector<std::uint32_t> pixels = {rosa, quase, fora, menos_vermelho};
    for (int profundidade : {32, 16, 15}) {
        SCOPED_TRACE("at " + std::to_string(profundidade) + " bits");
        set_color_depth(profundidade);
        std::vector<std::uint32_t> movidos = pixels;
        if (profundidade == 15)
            movidos[1] = fora;
        const ArquivoTemporario arquivo(monta(de_565(pixels))), gemeo(monta(de_565(movidos)));
        Motivo motivo;
        const Bitmap nossa(ArquivoBmp::Carrega(arquivo.nome, &motivo));
        const Bitmap dela(pela_biblioteca(gemeo.nome));
        ASSERT_NE(nossa.bmp, nullptr) << motivo.Texto();
        EXPECT_TRUE(iguais(nossa.bmp, dela.bmp));
        EXPECT_EQ(rosas(nossa.bmp), 1);
    }
    set_color_depth(32);
}

std::uint32_t rgb_de(BITMAP* b, int x, int y) {
    const int p = getpixel(b, x, y), d = bitmap_color_depth(b);
    return static_cast<std::uint32_t>(getr_depth(d, p) << 16 | getg_depth(d, p) << 8 |
                                      getb_depth(d, p));
}

bool perto_de(std::uint32_t a, std::uint32_t b) {
    for (int canal = 0; canal < 24; canal += 8)
        if (std::abs(static_cast<int>(a >> canal & 0xff) - static_cast<int>(b >> canal & 0xff)) >
            16)
            return false;
    return true;
}

// Small palettes keep 6 bits a channel in the reader, as 8-bit ones do: an entry near pink is
// moved off the mask colour too. Whatever colour it is moved to, it must stay close to the one
// drawn; pink itself stays transparent, and a colour the reader would not put on the mask is
// decoded as the library decodes it.
TEST(Rosa, PaletasDe1E4BitsTambemSaemDoRosa) {
    inicia_biblioteca();
    const std::vector<std::uint32_t> perto(std::begin(quase_rosas), std::end(quase_rosas));
    const struct {
        const char* nome = nullptr;
        Bmp forma;
        std::vector<std::uint32_t> cores;
    } casos[] = {
        {"1_bit", com_bits(1), {0xff03ff, 0xff00ff}},
        {"1_bit_longe_do_rosa", com_bits(1), {0x28c811, 0xfd01fe}},
        {"os2_1_bit", com_cabecalho(12, com_bits(1)), {0xfa02ff, 0xff00ff}},
        {"4_bits", com_bits(4), perto},
        {"os2_4_bits", com_cabecalho(12, com_bits(4)), perto},
        {"rle4", com_bits(4, 2), perto},
    };
    for (const auto& caso : casos)
        for (int profundidade : {32, 16, 15}) {
            SCOPED_TRACE(std::string(caso.nome) + " at " + std::to_string(profundidade) + " bits");
            set_color_depth(profundidade);
            const ArquivoTemporario arquivo(monta(pintada(caso.forma, caso.cores)));
            Motivo motivo;
            const Bitmap nossa(ArquivoBmp::Carrega(arquivo.nome, &motivo));
            const Bitmap dela(pela_biblioteca(arquivo.nome));
            ASSERT_NE(nossa.bmp, nullptr) << motivo.Texto();
            ASSERT_NE(dela.bmp, nullptr);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < nossa.bmp->w; ++x) {
                    const int entrada = y == 0 ? nossa.bmp->w - 1 - x : x; // the top row reversed
                    const std::uint32_t cor = caso.cores[static_cast<std::size_t>(entrada)];
                    const int pixel = getpixel(nossa.bmp, x, y);
                    const bool mascara = pixel == bitmap_mask_color(nossa.bmp);
                    std::ostringstream onde;
                    onde << std::hex << "0x" << cor << " at (" << x << ", " << y << ")";
                    if (cor == 0xff00ff) {
                        EXPECT_TRUE(mascara) << onde.str();
                        continue;
                    }
                    EXPECT_FALSE(mascara) << onde.str() << " became the mask colour";
                    EXPECT_TRUE(perto_de(rgb_de(nossa.bmp, x, y), cor))
                        << onde.str() << " became 0x" << std::hex << rgb_de(nossa.bmp, x, y);
                    if (getpixel(dela.bmp, x, y) != bitmap_mask_color(dela.bmp)) {
                        EXPECT_EQ(pixel, getpixel(dela.bmp, x, y)) << onde.str() << " changed";
                    }
                }
        }
    set_color_depth(32);
}

// The fuzz target's seeds are one of every kind of file the check accepts.
TEST(Corpus, CadaSementeEAceitaECarrega) {
    inicia_biblioteca();
    set_color_depth(32);
    int sementes = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(JOGO_CORPUS)) {
        Motivo motivo;
        BITMAP* imagem = ArquivoBmp::Carrega(entrada.path().c_str(), &motivo);
        EXPECT_NE(imagem, nullptr) << entrada.path() << ": " << motivo.Texto();
        destroy_bitmap(imagem);
        ++sementes;
    }
    EXPECT_GT(sementes, 0);
}

TEST(Arquivo, FaltandoPastaOuFifoDaoMotivo) {
    inicia_biblioteca();
    Motivo motivo;
    EXPECT_EQ(ArquivoBmp::Carrega("/nonexistent/Objeto1.bmp", &motivo), nullptr);
    EXPECT_EQ(motivo, Motivo::DoSistema(ENOENT));
    EXPECT_STREQ(motivo.Texto(), "No such file or directory");
    EXPECT_EQ(ArquivoBmp::Carrega("/tmp", &motivo), nullptr);
    EXPECT_EQ(motivo, Tipo::NaoRegular);
    // Opening a FIFO nobody writes to would wait for ever.
    const ArquivoTemporario fifo;
    unlink(fifo.nome);
    ASSERT_EQ(mkfifo(fifo.nome, 0600), 0);
    EXPECT_EQ(ArquivoBmp::Carrega(fifo.nome, &motivo), nullptr);
    EXPECT_EQ(motivo, Tipo::NaoRegular);
}

// Sparse files: sizes that cost nothing on disk. A valid picture padded with zeros to `tamanho`.
Motivo carrega_com_tamanho(const std::string& inicio, off_t tamanho) {
    const ArquivoTemporario arquivo(inicio);
    if (truncate(arquivo.nome, tamanho) != 0)
        return Motivo::DoSistema(errno);
    Motivo motivo = Tipo::Sistema;
    BITMAP* imagem = ArquivoBmp::Carrega(arquivo.nome, &motivo);
    destroy_bitmap(imagem);
    return motivo;
}

TEST(Arquivo, LeAte64MiBENadaAlem) {
    inicia_biblioteca();
    set_color_depth(32);
    const std::string pequeno = monta(Bmp{});
    const auto limite = static_cast<off_t>(VerificacaoBmp::ARQUIVO_MAXIMO);
    EXPECT_EQ(carrega_com_tamanho(pequeno, limite), Motivo());
    const Motivo motivo = carrega_com_tamanho(pequeno, limite + 1);
    EXPECT_EQ(motivo, Tipo::GrandeDemais);
    EXPECT_STREQ(motivo.Texto(), "it is larger than 64 MiB, the most the game reads");
    EXPECT_EQ(motivo.getconselho(), Motivo::Conselho::Reduzir);
}

TEST(Arquivo, DeslocamentoAlemDe2GiBERecusado) {
    inicia_biblioteca();
    set_color_depth(32);
    const ArquivoTemporario arquivo(rle_alem_de_2gib());
    {
        // A sound stream at the offset the header gives.
        std::fstream f(arquivo.nome, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(DESLOCAMENTO_ALEM_DE_2GIB);
        f << std::string("\x01\x07\x00\x01", 4);
    }
    Motivo motivo;
    EXPECT_EQ(ArquivoBmp::Carrega(arquivo.nome, &motivo), nullptr);
    EXPECT_EQ(motivo, Tipo::GrandeDemais);
}

} // namespace
