// Pictures as the tools players use write them, made at test time: ImageMagick, Pillow and
// netpbm. Each must load and show the same pixels as the same picture saved as a 24-bit BMP3:,
// at 32- and 16-bit colour; where the file carries an alpha mask, a fully transparent pixel
// shows as the mask colour.
#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Comando.h"
#include "Pasta.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int LARGURA = 13, ALTURA = 9; // odd, so that rows are padded

// Channel values that survive the 6-bit palette entries the library's reader keeps.
int canal(int i) {
    return 4 * (i % 64) + i % 64 / 16;
}

struct Rgba {
    int r, g, b, a;
};

// The three source pictures: a hundred colours or so (an 8-bit palette), sixteen (4 bits) and
// two (1 bit). Each has a bright pink patch; the first has fully transparent pixels of other
// colours, and a half-transparent one.
Rgba pixel(const std::string& fonte, int x, int y) {
    if (fonte == "duas")
        return (x + y) % 3 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    if (x >= 1 && x <= 3 && y >= 1 && y <= 2)
        return {255, 0, 255, 255};
    if (fonte == "dezesseis") {
        const int i = (x + 2 * y) % 15;
        return {canal(i * 4), canal(63 - i * 4), canal(i * 9), 255};
    }
    const int a = x == y + 4 ? 0 : x == 0 && y == 0 ? 128 : 255;
    return {canal(x * 5 + y), canal(x * 3 + y * 7), canal(x + y * 11), a};
}

std::string le(const fs::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A kind of file a tool writes: how to make it, and what it must turn out to be.
struct Variante {
    const char* nome;
    const char* fonte;
    const char* comando; // {in} and {out} stand for the source and the file to write
    std::uint32_t cabecalho, bits, compressao;
    bool alfa; // its fully transparent pixels must show as the mask colour
};

void PrintTo(const Variante& v, std::ostream* os) {
    *os << v.nome;
}

#define CONVERT JOGO_CONVERT " "
#define PILLOW JOGO_PYTHON3 " " JOGO_PILLOW " "
#define PPMTOBMP JOGO_PPMTOBMP " "

const Variante variantes[] = {
    {"imagemagick", "cores", CONVERT "{in}.ppm {out}", 124, 24, 0, false},
    {"imagemagick_bmp3", "cores", CONVERT "{in}.ppm BMP3:{out}", 40, 24, 0, false},
    {"imagemagick_bmp2", "cores", CONVERT "{in}.ppm BMP2:{out}", 12, 24, 0, false},
    {"imagemagick_alfa", "cores", CONVERT "{in}.pam {out}", 124, 32, 3, true},
    {"imagemagick_alfa_bmp3", "cores", CONVERT "{in}.pam BMP3:{out}", 40, 24, 0, false},
    {"imagemagick_alfa_bmp3_32_bits", "cores",
     CONVERT "{in}.pam -define bmp3:alpha=true BMP3:{out}", 40, 32, 0, false},
    {"imagemagick_alfa_bmp2", "cores", CONVERT "{in}.pam BMP2:{out}", 12, 24, 0, false},
    // Its palette pictures are run-length encoded unless told otherwise, with every row padded
    // to whole words of pixels, which runs past the row's end.
    {"imagemagick_paleta", "cores", CONVERT "{in}.ppm -type Palette {out}", 124, 8, 1, false},
    {"imagemagick_paleta_bmp3", "cores", CONVERT "{in}.ppm -type Palette BMP3:{out}", 40, 8, 1,
     false},
    {"imagemagick_paleta_bmp2", "cores", CONVERT "{in}.ppm -type Palette BMP2:{out}", 12, 8, 0,
     false},
    {"imagemagick_paleta_sem_compressao", "cores",
     CONVERT "{in}.ppm -type Palette -compress None {out}", 124, 8, 0, false},
    {"imagemagick_paleta_sem_compressao_bmp3", "cores",
     CONVERT "{in}.ppm -type Palette -compress None BMP3:{out}", 40, 8, 0, false},
    {"imagemagick_16_cores", "dezesseis", CONVERT "{in}.ppm -type Palette {out}", 124, 4, 0, false},
    {"imagemagick_duas_cores", "duas", CONVERT "{in}.ppm -type Bilevel {out}", 108, 1, 0, false},
    {"pillow", "cores", PILLOW "RGB 13 9 {in}.rgba {out}", 40, 24, 0, false},
    {"pillow_rgba", "cores", PILLOW "RGBA 13 9 {in}.rgba {out}", 40, 32, 0, false},
    {"pillow_paleta", "cores", PILLOW "P 13 9 {in}.rgba {out}", 40, 8, 0, false},
    {"pillow_1_bit", "duas", PILLOW "1 13 9 {in}.rgba {out}", 40, 1, 0, false},
    {"ppmtobmp", "cores", PPMTOBMP "{in}.ppm > {out}", 40, 8, 0, false},
    {"ppmtobmp_24_bits", "cores", PPMTOBMP "-bpp=24 {in}.ppm > {out}", 40, 24, 0, false},
    {"ppmtobmp_os2", "cores", PPMTOBMP "-os2 {in}.ppm > {out}", 12, 8, 0, false},
    {"ppmtobmp_16_cores", "dezesseis", PPMTOBMP "{in}.ppm > {out}", 40, 4, 0, false},
    {"ppmtobmp_duas_cores", "duas", PPMTOBMP "{in}.ppm > {out}", 40, 1, 0, false},
};

class Ferramenta : public testing::TestWithParam<Variante> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        for (const char* fonte : {"cores", "dezesseis", "duas"})
            escreve_fonte(fonte);
    }
    void TearDown() override { set_color_depth(32); }

    // The source as PPM, as PAM with its alpha, and as raw RGBA bytes.
    void escreve_fonte(const std::string& fonte) {
        std::string rgb, rgba;
        for (int y = 0; y < ALTURA; ++y)
            for (int x = 0; x < LARGURA; ++x) {
                const Rgba p = pixel(fonte, x, y);
                for (int c : {p.r, p.g, p.b})
                    rgb += static_cast<char>(c);
                rgba += rgb.substr(rgb.size() - 3) + static_cast<char>(p.a);
            }
        const std::string lados = std::to_string(LARGURA) + " " + std::to_string(ALTURA);
        std::ofstream(pasta / (fonte + ".ppm"), std::ios::binary) << "P6\n"
                                                                  << lados << "\n255\n"
                                                                  << rgb;
        std::ofstream(pasta / (fonte + ".pam"), std::ios::binary)
            << "P7\nWIDTH " << LARGURA << "\nHEIGHT " << ALTURA
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
            << rgba;
        std::ofstream(pasta / (fonte + ".rgba"), std::ios::binary) << rgba;
    }

    // Runs a tool's command line; true when it succeeded.
    ::testing::AssertionResult executa(std::string comando, const std::string& fonte,
                                       const std::string& saida) const {
        for (const auto& [marca, valor] :
             {std::pair<std::string, std::string>{"{in}", (pasta / fonte).string()},
              {"{out}", (pasta / saida).string()}})
            for (std::size_t i = comando.find(marca); i != std::string::npos;
                 i = comando.find(marca, i + valor.size()))
                comando.replace(i, marca.size(), valor);
        std::string relato;
        if (roda(comando, &relato) != 0)
            return ::testing::AssertionFailure() << comando << ": " << relato;
        return ::testing::AssertionSuccess();
    }

    const Pasta dir{"jogo-ferramentas"};
    const fs::path pasta = dir.caminho();
};

std::uint32_t le32(const std::string& s, std::size_t i) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(s.at(i + k));
    return v;
}

TEST_P(Ferramenta, CarregaComOsPixelsDoBmp3De24Bits) {
    const Variante& v = GetParam();
    ASSERT_TRUE(executa(v.comando, v.fonte, "arquivo.bmp"));
    ASSERT_TRUE(executa(CONVERT "{in}.ppm -type TrueColor BMP3:{out}", v.fonte, "referencia.bmp"));

    // The kind the tool wrote is the one meant, so that every kind stays covered.
    const std::string arquivo = le(pasta / "arquivo.bmp");
    ASSERT_GE(arquivo.size(), 30u);
    EXPECT_EQ(le32(arquivo, 14), v.cabecalho);
    const bool os2 = v.cabecalho == 12;
    EXPECT_EQ(le32(arquivo, os2 ? 24 : 28) & 0xffff, v.bits);
    if (!os2) {
        EXPECT_EQ(le32(arquivo, 30), v.compressao);
    }
    EXPECT_EQ(le32(le(pasta / "referencia.bmp"), 14), 40u);

    for (int profundidade : {32, 16}) {
        SCOPED_TRACE("at " + std::to_string(profundidade) + " bits");
        set_color_depth(profundidade);
        const char* motivo = "unset";
        const Bitmap nossa(ArquivoBmp::Carrega((pasta / "arquivo.bmp").c_str(), &motivo));
        ASSERT_NE(nossa.bmp, nullptr) << motivo;
        const Bitmap referencia(ArquivoBmp::Carrega((pasta / "referencia.bmp").c_str(), &motivo));
        ASSERT_NE(referencia.bmp, nullptr) << motivo;
        ASSERT_EQ(nossa.bmp->w, LARGURA);
        ASSERT_EQ(nossa.bmp->h, ALTURA);
        int diferentes = 0, transparentes = 0;
        for (int y = 0; y < ALTURA; ++y)
            for (int x = 0; x < LARGURA; ++x) {
                const bool transparente = v.alfa && pixel(v.fonte, x, y).a == 0;
                const int esperado =
                    transparente ? bitmap_mask_color(nossa.bmp) : getpixel(referencia.bmp, x, y);
                transparentes += transparente;
                if (getpixel(nossa.bmp, x, y) != esperado && diferentes++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << getpixel(nossa.bmp, x, y) << " instead of " << esperado;
            }
        EXPECT_EQ(diferentes, 0);
        EXPECT_EQ(transparentes > 0, v.alfa);
    }
}

INSTANTIATE_TEST_SUITE_P(Arquivos, Ferramenta, testing::ValuesIn(variantes),
                         [](const testing::TestParamInfo<Variante>& info) {
                             return std::string(info.param.nome);
                         });

} // namespace
