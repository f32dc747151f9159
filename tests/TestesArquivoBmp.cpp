#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Bmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* verifica(const std::string& s) {
    return ArquivoBmp::Verifica(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// A scratch file ending in .bmp, removed with the object.
struct ArquivoTemporario {
    char nome[32] = "/tmp/jogo-XXXXXX.bmp";
    ArquivoTemporario() {
        const int fd = mkstemps(nome, 4);
        if (fd >= 0)
            close(fd);
    }
    explicit ArquivoTemporario(const std::string& conteudo) : ArquivoTemporario() {
        std::ofstream(nome, std::ios::binary) << conteudo;
    }
    ~ArquivoTemporario() { unlink(nome); }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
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
    {"rle4", rle(4, RLE4_BOM), true},
    {"rle8_com_salto", rle(8, RLE8_SALTO), true},
    // 4096 x 2048 takes 32 MiB at 32 bits, just what a picture may; one row more is too much.
    {"memoria_no_limite", rle_em_branco(4096, 2048), true},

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
    {"memoria_demais", rle_em_branco(4096, 2049), false},
    {"rle8_gigante_vazio", rle_gigante(), false},
};

class Cabecalho : public testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        set_color_depth(32);
    }
};

// What is accepted the library really reads, at the header's size, into just what load_bitmap
// makes of the same file in each depth; what is refused never reaches it, and the reason given
// is the checker's.
TEST_P(Cabecalho, AceitaSoOQueOLeitorLeComSeguranca) {
    const Caso& caso = GetParam();
    const std::string conteudo = monta(caso.bmp);
    const char* motivo = verifica(conteudo);
    EXPECT_EQ(motivo == nullptr, caso.aceito) << (motivo ? motivo : "accepted");

    const ArquivoTemporario arquivo(conteudo); // the library picks its reader by the ending
    const char* razao = "unset";
    BITMAP* imagem = ArquivoBmp::Carrega(arquivo.nome, &razao);
    if (caso.aceito) {
        ASSERT_NE(imagem, nullptr) << razao;
        EXPECT_EQ(razao, nullptr);
        EXPECT_EQ(imagem->w, caso.bmp.largura);
        EXPECT_EQ(imagem->h, caso.bmp.altura);
        for (int profundidade : {32, 16, 8}) {
            set_color_depth(profundidade);
            BITMAP* nossa = ArquivoBmp::Carrega(arquivo.nome, &razao);
            BITMAP* dela = pela_biblioteca(arquivo.nome);
            EXPECT_EQ(bitmap_color_depth(nossa), profundidade);
            EXPECT_TRUE(iguais(nossa, dela)) << "at " << profundidade << " bits";
            destroy_bitmap(nossa);
            destroy_bitmap(dela);
        }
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

// The fuzz target's seeds are one of every kind of file the check accepts.
TEST(Corpus, CadaSementeEAceitaECarrega) {
    inicia_biblioteca();
    set_color_depth(32);
    int sementes = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(JOGO_CORPUS)) {
        const char* motivo = "unset";
        BITMAP* imagem = ArquivoBmp::Carrega(entrada.path().c_str(), &motivo);
        EXPECT_NE(imagem, nullptr) << entrada.path() << ": " << motivo;
        destroy_bitmap(imagem);
        ++sementes;
    }
    EXPECT_GT(sementes, 0);
}

TEST(Arquivo, FaltandoPastaOuFifoDaoMotivo) {
    inicia_biblioteca();
    const char* motivo = nullptr;
    EXPECT_EQ(ArquivoBmp::Carrega("/nonexistent/Objeto1.bmp", &motivo), nullptr);
    EXPECT_STREQ(motivo, "No such file or directory");
    EXPECT_EQ(ArquivoBmp::Carrega("/tmp", &motivo), nullptr);
    EXPECT_STREQ(motivo, "it is not a regular file");
    // Opening a FIFO nobody writes to would wait for ever.
    const ArquivoTemporario fifo;
    unlink(fifo.nome);
    ASSERT_EQ(mkfifo(fifo.nome, 0600), 0);
    EXPECT_EQ(ArquivoBmp::Carrega(fifo.nome, &motivo), nullptr);
    EXPECT_STREQ(motivo, "it is not a regular file");
}

// Sparse files: sizes that cost nothing on disk. A valid picture padded with zeros to `tamanho`.
const char* carrega_com_tamanho(const std::string& inicio, off_t tamanho) {
    const ArquivoTemporario arquivo(inicio);
    if (truncate(arquivo.nome, tamanho) != 0)
        return "truncate failed";
    const char* motivo = "unset";
    BITMAP* imagem = ArquivoBmp::Carrega(arquivo.nome, &motivo);
    destroy_bitmap(imagem);
    return motivo;
}

TEST(Arquivo, LeAte64MiBENadaAlem) {
    inicia_biblioteca();
    set_color_depth(32);
    const std::string pequeno = monta(Bmp{});
    const off_t limite = static_cast<off_t>(ArquivoBmp::ARQUIVO_MAXIMO);
    EXPECT_EQ(carrega_com_tamanho(pequeno, limite), nullptr);
    EXPECT_STREQ(carrega_com_tamanho(pequeno, limite + 1),
                 "it is larger than 64 MiB, the most the game reads");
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
    const char* motivo = "unset";
    EXPECT_EQ(ArquivoBmp::Carrega(arquivo.nome, &motivo), nullptr);
    EXPECT_STREQ(motivo, "it is larger than 64 MiB, the most the game reads");
}

} // namespace
