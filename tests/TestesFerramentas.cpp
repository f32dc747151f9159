// Pictures as the tools players use write them, made at test time: ImageMagick, GIMP, Pillow
// and netpbm. Each must load and show the same pixels as the library's own load_bitmap makes of the
// same picture saved as a 24-bit BMP3:, at 32- and 16-bit colour; where the file carries alpha,
// a fully transparent pixel shows as the mask colour. And the conversion lines the README gives
// for ImageMagick, GIMP and Pillow, each run as written on a transparent PNG.
#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Comando.h"
#include "Pasta.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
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

// The source pictures: a hundred colours or so (an 8-bit palette), sixteen (4 bits) and two
// (1 bit). Each has a bright pink patch; the first has fully transparent pixels of other colours,
// and a half-transparent one, which "binaria" makes opaque.
Rgba pixel_colorido(int x, int y) {
    if (x >= 1 && x <= 3 && y >= 1 && y <= 2)
        return {255, 0, 255, 255};
    const int a = x == y + 4 ? 0 : x == 0 && y == 0 ? 128 : 255;
    return {canal(x * 5 + y), canal(x * 3 + y * 7), canal(x + y * 11), a};
}
Rgba pixel(const std::string& fonte, int x, int y) {
    if (fonte == "cores")
        return pixel_colorido(x, y);
    if (fonte == "binaria") {
        Rgba p = pixel_colorido(x, y);
        p.a = p.a ? 255 : 0;
        return p;
    }
    if (fonte == "dezessete") { // 4 bits a channel, exactly: multiples of 17
        Rgba p = pixel_colorido(x, y);
        for (int* c : {&p.r, &p.g, &p.b})
            *c = (*c + 8) / 17 * 17;
        p.a = p.a ? 255 : 0;
        return p;
    }
    if (fonte == "rgb555" || fonte == "rgb565") { // colours a 16-bit pixel holds exactly
        Rgba p = pixel_colorido(x, y);
        p.r = _rgb_scale_5[p.r >> 3];
        p.g = fonte == "rgb555" ? _rgb_scale_5[p.g >> 3] : _rgb_scale_6[p.g >> 2];
        p.b = _rgb_scale_5[p.b >> 3];
        p.a = p.a ? 255 : 0;
        return p;
    }
    if (fonte == "duas")
        return (x + y) % 3 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    if (x >= 1 && x <= 3 && y >= 1 && y <= 2)
        return {255, 0, 255, 255};
    const int i = (x + 2 * y) % 15; // "dezesseis"
    return {canal(i * 4), canal(63 - i * 4), canal(i * 9), 255};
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
// The script is in the checkout, whose path may hold spaces (never a quote).
#define PILLOW JOGO_PYTHON3 " '" JOGO_PILLOW "' "
#define PPMTOBMP JOGO_PPMTOBMP " "
// GIMP's BMP export of a PNG made from the source (PAM, with its alpha, or PPM), in one of the
// export dialog's formats: 0 R5 G6 B5, 1 A1 R5 G5 B5, 2 X1 R5 G5 B5, 3 R8 G8 B8, 4 A8 R8 G8 B8,
// 5 X8 R8 G8 B8; its settings in the scratch folder. Written GIMP_DE, the source's kind (pam or
// ppm), GIMP_NO_FORMATO, the format's number, GIMP_FIM.
#define GIMP_DE "cd \"$(dirname {out})\" && " CONVERT "{in}."
#define GIMP_NO_FORMATO                                                                            \
    " PNG32:gimp.png && HOME=\"$PWD\" XDG_CONFIG_HOME=\"$PWD\" XDG_CACHE_HOME=\"$PWD\" "           \
    "XDG_DATA_HOME=\"$PWD\" " JOGO_GIMP " -i -d -f -b '(let* ((i (car (gimp-file-load "            \
    "RUN-NONINTERACTIVE \"gimp.png\" \"gimp.png\"))) (d (car (gimp-image-get-active-drawable "     \
    "i)))) (file-bmp-save2 RUN-NONINTERACTIVE i d \"gimp.bmp\" \"gimp.bmp\" 0 0 "
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): joined to literals in the table, as no constant is
#define GIMP_FIM "))' -b '(gimp-quit 0)' >/dev/null 2>&1 && mv gimp.bmp {out}"

const Variante variantes[] = {
    {"imagemagick", "cores", CONVERT "{in}.ppm {out}", 124, 24, 0, false},
    {"imagemagick_bmp3", "cores", CONVERT "{in}.ppm BMP3:{out}", 40, 24, 0, false},
    {"imagemagick_bmp2", "cores", CONVERT "{in}.ppm BMP2:{out}", 12, 24, 0, false},
    {"imagemagick_alfa", "cores", CONVERT "{in}.pam {out}", 124, 32, 3, true},
    {"imagemagick_alfa_bmp3", "cores", CONVERT "{in}.pam BMP3:{out}", 40, 24, 0, false},
    {"imagemagick_alfa_bmp3_32_bits", "cores",
     CONVERT "{in}.pam -define bmp3:alpha=true BMP3:{out}", 40, 32, 0, false},
    {"imagemagick_alfa_bmp2", "cores", CONVERT "{in}.pam BMP2:{out}", 12, 24, 0, false},
    // 4 bits a channel and of alpha, under their masks, drawn at 8 bits a channel by repeating
    // the 4 (0xf is 0xff), the inverse of ImageMagick's writer. Its own reader (6.9) shifts them
    // instead and shows full as 0xf0.
    {"imagemagick_argb4444", "dezessete", CONVERT "{in}.pam -define bmp:subtype=ARGB4444 {out}",
     124, 16, 3, true},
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
    // Every format of GIMP's export dialog, from sources whose colours each format holds.
    {"gimp_r5g6b5", "rgb565", GIMP_DE "ppm" GIMP_NO_FORMATO "0" GIMP_FIM, 124, 16, 3, false},
    {"gimp_a1r5g5b5", "rgb555", GIMP_DE "pam" GIMP_NO_FORMATO "1" GIMP_FIM, 124, 16, 3, true},
    {"gimp_x1r5g5b5", "rgb555", GIMP_DE "ppm" GIMP_NO_FORMATO "2" GIMP_FIM, 124, 16, 3, false},
    {"gimp_r8g8b8", "cores", GIMP_DE "ppm" GIMP_NO_FORMATO "3" GIMP_FIM, 124, 24, 0, false},
    {"gimp_a8r8g8b8", "binaria", GIMP_DE "pam" GIMP_NO_FORMATO "4" GIMP_FIM, 124, 32, 3, true},
    {"gimp_x8r8g8b8", "cores", GIMP_DE "ppm" GIMP_NO_FORMATO "5" GIMP_FIM, 124, 32, 3, false},
    {"pillow", "cores", PILLOW "RGB 13 9 {in}.rgba {out}", 40, 24, 0, false},
    // Its alpha goes in the fourth byte of a 40-byte file, which counts only when it is all 0
    // and 255.
    {"pillow_rgba", "binaria", PILLOW "RGBA 13 9 {in}.rgba {out}", 40, 32, 0, true},
    {"pillow_rgba_meio_transparente", "cores", PILLOW "RGBA 13 9 {in}.rgba {out}", 40, 32, 0,
     false},
    {"pillow_paleta", "cores", PILLOW "P 13 9 {in}.rgba {out}", 40, 8, 0, false},
    {"pillow_1_bit", "duas", PILLOW "1 13 9 {in}.rgba {out}", 40, 1, 0, false},
    {"ppmtobmp", "cores", PPMTOBMP "{in}.ppm > {out}", 40, 8, 0, false},
    {"ppmtobmp_24_bits", "cores", PPMTOBMP "-bpp=24 {in}.ppm > {out}", 40, 24, 0, false},
    {"ppmtobmp_os2", "cores", PPMTOBMP "-os2 {in}.ppm > {out}", 12, 8, 0, false},
    {"ppmtobmp_16_cores", "dezesseis", PPMTOBMP "{in}.ppm > {out}", 40, 4, 0, false},
    {"ppmtobmp_duas_cores", "duas", PPMTOBMP "{in}.ppm > {out}", 40, 1, 0, false},
};

// A scratch folder with the source pictures in it, and a way to run the tools there.
class ComFontes : public testing::Test {
protected:
    void SetUp() override {
        inicia_biblioteca();
        for (const char* fonte :
             {"cores", "binaria", "dezesseis", "dezessete", "rgb555", "rgb565", "duas"})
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
             {std::pair<std::string, std::string>{"{in}", aspas((pasta / fonte).string())},
              {"{out}", aspas((pasta / saida).string())}})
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

class Ferramenta : public ComFontes, public testing::WithParamInterface<Variante> {};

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
        Motivo motivo;
        const Bitmap nossa(ArquivoBmp::Carrega((pasta / "arquivo.bmp").c_str(), &motivo));
        ASSERT_NE(nossa.bmp, nullptr) << motivo.Texto();
        // The library's own reader takes a 24-bit BMP3: as it is: a fault the game's loader
        // shared between the two files would not hide.
        PALETTE paleta;
        std::memset(paleta, 0, sizeof paleta);
        const Bitmap referencia(load_bitmap((pasta / "referencia.bmp").c_str(), paleta));
        ASSERT_NE(referencia.bmp, nullptr);
        ASSERT_EQ(bitmap_color_depth(referencia.bmp), profundidade);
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

// ImageMagick's BMP3: with a 16-bit subtype announces bit masks and writes none: whether its
// pixels are 5-6-5, 5-5-5 or 4-4-4-4 is nowhere in the file (ImageMagick itself reads them back
// wrong). The game says so rather than guess.
TEST_F(ComFontes, Bmp3De16BitsSemMascarasERecusado) {
    // The alpha subtypes apply to pictures with alpha, the others to pictures without.
    for (const char* subtipo : {"RGB565.ppm", "RGB555.ppm", "ARGB1555.pam", "ARGB4444.pam"}) {
        SCOPED_TRACE(subtipo);
        const std::string nome(subtipo), tipo = nome.substr(0, nome.find('.'));
        ASSERT_TRUE(executa(CONVERT "{in}" + nome.substr(nome.find('.')) +
                                " -define bmp:subtype=" + tipo + " BMP3:{out}",
                            "cores", "arquivo.bmp"));
        const std::string arquivo = le(pasta / "arquivo.bmp");
        ASSERT_GE(arquivo.size(), 54u);
        EXPECT_EQ(le32(arquivo, 28) & 0xffff, 16u); // 16 bits
        EXPECT_EQ(le32(arquivo, 30), 3u);           // bit masks
        EXPECT_EQ(le32(arquivo, 10), 54u);          // with no room for them
        Motivo motivo;
        const Bitmap imagem(ArquivoBmp::Carrega((pasta / "arquivo.bmp").c_str(), &motivo));
        EXPECT_EQ(imagem.bmp, nullptr);
        EXPECT_EQ(motivo.gettipo(), Motivo::Tipo::SemMascaras) << motivo.Texto();
    }
}

} // namespace

namespace {

// The README's line for a tool's conversion, wherever the README puts it: the one line that
// starts "- TOOL: ", without that start.
std::string linha_do_readme(const std::string& ferramenta, std::string& erro) {
    std::ifstream readme(JOGO_README);
    const std::string inicio = "- " + ferramenta + ": ";
    std::string linha, achada;
    int achadas = 0;
    while (std::getline(readme, linha))
        if (linha.rfind(inicio, 0) == 0) {
            achada = linha.substr(inicio.size());
            ++achadas;
        }
    if (achadas != 1)
        erro = JOGO_README " has " + std::to_string(achadas) + " lines starting \"" + inicio + "\"";
    return achada;
}

// The command a line gives: what stands between its first two backquotes.
std::string comando_da_linha(const std::string& linha) {
    const std::size_t de = linha.find('`'), ate = linha.find('`', de + 1);
    return de == std::string::npos || ate == std::string::npos ? ""
                                                               : linha.substr(de + 1, ate - de - 1);
}

// `s` as a string of GIMP's Scheme.
std::string aspas_scheme(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            r += '\\';
        r += c;
    }
    return r + "\"";
}

// GIMP's line is a menu path for players. Its batch mode runs the same steps with exactly the
// options the line names, the rest left at the dialog's defaults: Image, Mode, RGB (which
// changes nothing in a picture already RGB), then the BMP export with its format (one of the
// Advanced Options), "Run-Length Encoded" and "Do not write color space information".
std::string gimp_em_lote(const std::string& linha, const fs::path& pasta, std::string& erro) {
    const auto vezes = [&linha](const std::string& texto) {
        int n = 0;
        for (std::size_t i = linha.find(texto); i != std::string::npos;
             i = linha.find(texto, i + 1))
            ++n;
        return n;
    };
    if (vezes("File → Export As") != 1 || vezes("Objeto1.bmp") != 1) {
        erro = "the GIMP line does not say File, Export As, Objeto1.bmp: " + linha;
        return "";
    }
    const std::string rgb = vezes("Image → Mode → RGB")
                                ? "(if (not (= (car (gimp-image-base-type imagem)) RGB)) "
                                  "(gimp-image-convert-rgb imagem)) "
                                : "";
    // file-bmp-save2's rgb-format, by the dialog's names; "R8 G8 B8" is inside two others.
    const struct {
        const char* nome;
        int formato;
        int vezes;
    } formatos[] = {
        {"R5 G6 B5", 0, vezes("R5 G6 B5")},
        {"A1 R5 G5 B5", 1, vezes("A1 R5 G5 B5")},
        {"X1 R5 G5 B5", 2, vezes("X1 R5 G5 B5")},
        {"R8 G8 B8", 3, vezes("R8 G8 B8") - vezes("A8 R8 G8 B8") - vezes("X8 R8 G8 B8")},
        {"A8 R8 G8 B8", 4, vezes("A8 R8 G8 B8")},
        {"X8 R8 G8 B8", 5, vezes("X8 R8 G8 B8")},
    };
    int formato = -1, nomeados = 0;
    for (const auto& f : formatos)
        if (f.vezes > 0) {
            formato = f.formato;
            nomeados += f.vezes;
        }
    if (nomeados != 1) {
        erro = "the GIMP line must name one export format: " + linha;
        return "";
    }
    const std::string rle = vezes("Run-Length Encoded") ? "1" : "0";
    const std::string espaco_de_cor = vezes("Do not write color space information") ? "0" : "1";
    const std::string entrada = aspas_scheme((pasta / "picture.png").string());
    const std::string saida = aspas_scheme((pasta / "Objeto1.bmp").string());
    const std::string script =
        "(let* ((imagem (car (gimp-file-load RUN-NONINTERACTIVE " + entrada + " " + entrada +
        "))) (camada (car (gimp-image-get-active-drawable imagem)))) " + rgb +
        "(file-bmp-save2 RUN-NONINTERACTIVE imagem camada " + saida + " " + saida + " " + rle +
        " " + espaco_de_cor + " " + std::to_string(formato) + "))";
    // Its settings, caches and fonts in the scratch folder, which the test removes.
    const std::string casa = aspas(pasta.string());
    return "HOME=" + casa + " XDG_CONFIG_HOME=" + casa + " XDG_CACHE_HOME=" + casa +
           " XDG_DATA_HOME=" + casa + " timeout 300 " JOGO_GIMP " -i -d -f -b " + aspas(script) +
           " -b '(gimp-quit 0)'";
}

// A tool, and the kind of PNG it is given: RGBA, or a palette with transparent entries.
using LinhaEPng = std::tuple<std::string, std::string>;

class LinhaDoReadme : public ComFontes, public testing::WithParamInterface<LinhaEPng> {};

// The README's conversion line for each tool, as written, run on a transparent PNG in the
// folder where it writes Objeto1.bmp: the game loads that picture, and drawn on the field its
// fully transparent pixels, and its pink ones, show the field, and its opaque ones their colour.
// A half-transparent pixel may go either way.
TEST_P(LinhaDoReadme, GuardaATransparencia) {
    const std::string ferramenta = std::get<0>(GetParam()), png = std::get<1>(GetParam());
    std::string erro;
    const std::string linha = linha_do_readme(ferramenta, erro);
    ASSERT_EQ(erro, "");
    ASSERT_TRUE(executa(CONVERT "{in}.pam " + png + ":{out}", "cores", "picture.png"));
    std::string comando;
    if (ferramenta == "GIMP") {
        comando = gimp_em_lote(linha, pasta, erro);
        ASSERT_EQ(erro, "");
    } else {
        comando = comando_da_linha(linha);
        ASSERT_NE(comando, "") << linha;
        // As a player runs it, with the tools this build found first on the PATH.
        comando = "cd " + aspas(pasta.string()) + " && PATH=" +
                  aspas(fs::path(JOGO_PYTHON3).parent_path().string() + ":" +
                        fs::path(JOGO_CONVERT).parent_path().string() + ":") +
                  "\"$PATH\" " + comando;
    }
    std::string relato;
    ASSERT_EQ(roda(comando, &relato), 0) << comando << "\n" << relato;

    for (int profundidade : {32, 16}) {
        SCOPED_TRACE("at " + std::to_string(profundidade) + " bits");
        set_color_depth(profundidade);
        Motivo motivo;
        const Bitmap imagem(ArquivoBmp::Carrega((pasta / "Objeto1.bmp").c_str(), &motivo));
        ASSERT_NE(imagem.bmp, nullptr) << motivo.Texto();
        ASSERT_EQ(imagem.bmp->w, LARGURA);
        ASSERT_EQ(imagem.bmp->h, ALTURA);
        const int campo = makecol(0, 64, 128); // no colour of the picture's
        const Bitmap tela(create_bitmap(LARGURA, ALTURA));
        clear_to_color(tela.bmp, campo);
        draw_sprite(tela.bmp, imagem.bmp, 0, 0);
        int diferentes = 0;
        for (int y = 0; y < ALTURA; ++y)
            for (int x = 0; x < LARGURA; ++x) {
                const Rgba p = pixel("cores", x, y);
                const bool rosa = p.r == 255 && p.g == 0 && p.b == 255;
                if (p.a != 0 && p.a != 255)
                    continue;
                const int esperado = p.a == 0 || rosa ? campo : makecol(p.r, p.g, p.b);
                if (getpixel(tela.bmp, x, y) != esperado && diferentes++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << getpixel(tela.bmp, x, y) << " instead of " << esperado;
            }
        EXPECT_EQ(diferentes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readme, LinhaDoReadme,
    testing::Combine(testing::Values(std::string("ImageMagick"), std::string("GIMP"),
                                     std::string("Pillow")),
                     testing::Values(std::string("PNG32"), std::string("PNG8"))),
    [](const testing::TestParamInfo<LinhaEPng>& info) {
        return std::get<0>(info.param) + "_" + std::get<1>(info.param);
    });

} // namespace
