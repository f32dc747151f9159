#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Bmp.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

const char* verifica(const std::string& s) {
    return ArquivoBmp::Verifica(reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                                s.size());
}

struct Caso {
    const char* nome;
    Bmp bmp;
    bool aceito;
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

Bmp com(void (*muda)(Bmp&)) {
    Bmp b;
    muda(b);
    return b;
}

// A run-length encoded picture of the default size with this pixel stream.
Bmp rle(std::uint32_t bits, const std::string& pixels) {
    Bmp b;
    b.bits = bits;
    b.compressao = bits == 8 ? 1 : 2;
    b.pixels = pixels;
    return b;
}

// A run of five, end of row, a copy of three (padded to a word), end of row, end of picture.
const std::string RLE8_BOM =
    std::string("\x05\x07\x00\x00\x00\x03\x01\x02\x03\x00\x00\x00\x00\x01", 14);

const Caso casos[] = {
    {"24_bits", Bmp{}, true},
    {"32_bits", com([](Bmp& b) { b.bits = 32; }), true},
    {"16_bits", com([](Bmp& b) { b.bits = 16; }), true},
    {"8_bits", com([](Bmp& b) { b.bits = 8; }), true},
    {"4_bits", com([](Bmp& b) { b.bits = 4; }), true},
    {"1_bit", com([](Bmp& b) { b.bits = 1; }), true},
    {"mascaras_16", com([](Bmp& b) {
         b.bits = 16;
         b.compressao = 3;
     }),
     true},
    {"mascaras_32", com([](Bmp& b) {
         b.bits = 32;
         b.compressao = 3;
     }),
     true},
    {"paleta_curta", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 2;
     }),
     true},
    {"os2_24", com([](Bmp& b) { b.cabecalho = 12; }), true},
    {"os2_8", com([](Bmp& b) {
         b.cabecalho = 12;
         b.bits = 8;
     }),
     true},
    {"largura_maxima", com([](Bmp& b) {
         b.largura = 16384;
         b.altura = 1;
     }),
     true},
    {"rle8", rle(8, RLE8_BOM), true},
    {"rle8_com_sobra", rle(8, RLE8_BOM + std::string(64, '\xff')), true},
    {"rle4", rle(4, std::string("\x05\x12\x00\x00\x00\x03\x12\x30\x00\x01", 10)), true},

    {"vazio", com([](Bmp& b) { b.corte = 0; }), false},
    {"assinatura", com([](Bmp& b) { b.assinatura = "MB"; }), false},
    {"cabecalho_cortado", com([](Bmp& b) { b.corte = 30; }), false},
    {"cabecalho_v5", com([](Bmp& b) { b.cabecalho = 124; }), false},
    {"cabecalho_64", com([](Bmp& b) { b.cabecalho = 64; }), false},
    {"largura_gigante", com([](Bmp& b) {
         b.largura = 1 << 30;
         b.altura = 4;
         b.corte = 200;
     }),
     false},
    {"largura_demais", com([](Bmp& b) {
         b.largura = 16385;
         b.altura = 1;
     }),
     false},
    {"largura_zero", com([](Bmp& b) { b.largura = 0; }), false},
    {"largura_negativa", com([](Bmp& b) { b.largura = -5; }), false},
    {"de_cima_para_baixo", com([](Bmp& b) { b.altura = -3; }), false},
    {"dois_planos", com([](Bmp& b) { b.planos = 2; }), false},
    {"7_bits", com([](Bmp& b) { b.bits = 7; }), false},
    {"0_bits", com([](Bmp& b) { b.bits = 0; }), false},
    {"os2_32_bits", com([](Bmp& b) {
         b.cabecalho = 12;
         b.bits = 32;
     }),
     false},
    {"jpeg", com([](Bmp& b) { b.compressao = 4; }), false},
    {"rle_em_24_bits", com([](Bmp& b) {
         b.compressao = 1;
         b.pixels = RLE8_BOM;
     }),
     false},
    {"mascaras_em_24_bits", com([](Bmp& b) { b.compressao = 3; }), false},
    {"paleta_enorme", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 0x80000000u;
         b.paleta = 256;
     }),
     false},
    {"paleta_257", com([](Bmp& b) {
         b.bits = 8;
         b.cores = 257;
     }),
     false},
    {"pixels_dentro_da_paleta", com([](Bmp& b) {
         b.bits = 8;
         b.inicio = 54 + 100;
     }),
     false},
    {"pixels_depois_do_fim", com([](Bmp& b) {
         b.inicio = 5000;
         b.corte = 4000;
     }),
     false},
    {"linhas_cortadas", com([](Bmp& b) { b.corte = 54 + 20; }), false},
    {"rle_passa_da_linha", rle(8, std::string("\xff\x07\x00\x01", 4)), false},
    {"rle_copia_passa_da_linha",
     rle(8, std::string("\x00\x08", 2) + std::string(8, '\x01') + std::string("\x00\x01", 2)),
     false},
    {"rle_salto_para_fora", rle(8, std::string("\x00\x02\x00\x09\x01\x07\x00\x01", 8)), false},
    {"rle_sem_fim", rle(8, std::string("\x04\x07", 2)), false},
    {"rle_linhas_demais", rle(8, std::string("\x00\x00\x00\x00\x00\x00\x01\x07\x00\x01", 10)),
     false},
    {"rle4_passa_da_linha", rle(4, std::string("\xff\x12\x00\x01", 4)), false},
};

class Cabecalho : public testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        set_color_depth(32);
    }
};

// What is accepted the library really reads, at the header's size; what is refused never
// reaches it, and the reason given is the checker's.
TEST_P(Cabecalho, AceitaSoOQueOLeitorLeComSeguranca) {
    const Caso& caso = GetParam();
    const std::string arquivo = monta(caso.bmp);
    const char* motivo = verifica(arquivo);
    EXPECT_EQ(motivo == nullptr, caso.aceito) << (motivo ? motivo : "accepted");

    char nome[] = "/tmp/jogo-XXXXXX.bmp"; // the library picks its reader by the ending
    const int fd = mkstemps(nome, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(nome, std::ios::binary) << arquivo;
    const char* razao = "unset";
    BITMAP* imagem = ArquivoBmp::Carrega(nome, &razao);
    unlink(nome);
    if (caso.aceito) {
        ASSERT_NE(imagem, nullptr) << razao;
        EXPECT_EQ(razao, nullptr);
        EXPECT_EQ(imagem->w, caso.bmp.largura);
        EXPECT_EQ(imagem->h, caso.bmp.altura);
    } else {
        EXPECT_EQ(imagem, nullptr);
        EXPECT_STREQ(razao, motivo);
    }
    destroy_bitmap(imagem);
}

INSTANTIATE_TEST_SUITE_P(Tabela, Cabecalho, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& info) {
                             return std::string(info.param.nome);
                         });

TEST(Arquivo, FaltandoPastaOuIlegivelDaoMotivo) {
    inicia_biblioteca();
    const char* motivo = nullptr;
    EXPECT_EQ(ArquivoBmp::Carrega("/nonexistent/Objeto1.bmp", &motivo), nullptr);
    EXPECT_STREQ(motivo, "No such file or directory");
    EXPECT_EQ(ArquivoBmp::Carrega("/tmp", &motivo), nullptr);
    EXPECT_STREQ(motivo, "it is not a regular file");
}

} // namespace
