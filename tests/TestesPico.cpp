// The most memory a set-up takes with two of the largest pictures the game accepts, of each kind
// and in each way the picture reaches the reader: its own bytes, a copy with rows reversed,
// transparency painted or colours moved off pink, a run-length stream cut at the rows' ends. Each
// set-up runs in a child process of its own, whose peak the kernel counts; the game promises to
// stay under 256 MiB.
#include "Ambiente.h"
#include "Bmp.h"
#include "Constantes.h"
#include "Pasta.h"
#include "Principal.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr long MAXIMO_KIB = 256L * 1024;
constexpr std::int64_t ARQUIVO_MAXIMO = std::int64_t{64} << 20;

struct Maior {
    const char* nome;
    int profundidade; // of the screen
    std::string (*arquivo)();
};

void PrintTo(const Maior& m, std::ostream* os) {
    *os << m.nome << "_" << m.profundidade;
}

Bmp de(std::uint32_t bits, std::int64_t largura, std::int64_t altura,
       std::uint32_t compressao = 0) {
    Bmp b;
    b.bits = bits;
    b.largura = largura;
    b.altura = altura;
    b.compressao = compressao;
    return b;
}

// As large as a picture may be once decoded, padded with trailing bytes to the largest file.
std::string cheio(const Bmp& b) {
    std::string s = monta(b);
    s.resize(static_cast<std::size_t>(ARQUIVO_MAXIMO), '\x33');
    return s;
}

// Rows of single pixels, each run on into its padding as ImageMagick writes them, which the
// reader's copy cuts: the copy is a whole new stream, as long as the largest file when the last
// row starts with jumps of nothing.
std::string rle_cortada() {
    constexpr int largura = 4093; // 4096 with the padding
    std::string linha;
    for (int x = 0; x < largura; ++x)
        linha += {'\x01', static_cast<char>(x)};
    linha += std::string("\x03\x05\x00\x00", 4);
    std::string linhas;
    for (int y = 0; y < 2047; ++y)
        linhas += linha;
    while (linhas.size() + linha.size() + 1078 + 4 <= static_cast<std::size_t>(ARQUIVO_MAXIMO))
        linhas += std::string("\x00\x02\x00\x00", 4);
    return monta(rle(8, linhas + linha, largura, 2048));
}

// Every pixel near pink, so that the reader's copy is a whole new one with each moved off the
// mask colour of a 16-bit screen.
std::string quase_rosa() {
    Bmp b = de(24, 4096, 2730);
    std::string linha;
    for (int x = 0; x < 4096; ++x)
        linha += std::string("\xfa\x01\xff", 3);
    for (int y = 0; y < 2730; ++y)
        b.pixels += linha;
    return cheio(b);
}

const Maior maiores[] = {
    {"32_bits", 32, [] { return cheio(de(32, 4096, 2048)); }},
    {"24_bits_de_cima", 32, [] { return cheio(de(24, 4096, -2048)); }},
    {"v5_alfa_32", 32,
     [] {
         Bmp b = de(32, 4096, 2048, 3);
         b.cabecalho = 124;
         b.alfa = 0xff000000u;
         return cheio(b);
     }},
    {"8_bits", 32, [] { return cheio(de(8, 4096, 2048)); }},
    {"mascaras_16", 32, [] { return cheio(de(16, 4096, 2048, 3)); }},
    {"rle8_mais_lenta", 32, rle_mais_lenta},
    {"rle8_cortada", 32, rle_cortada},
    {"32_bits", 16, [] { return cheio(de(32, 4096, 2048)); }},
    {"24_bits", 16, [] { return cheio(de(24, 4096, 2730)); }},
    {"mascaras_16", 16, [] { return cheio(de(16, 4096, 4096, 3)); }},
    {"8_bits_de_cima", 16, [] { return cheio(de(8, 4096, -4096)); }},
    {"24_bits_quase_rosa", 16, quase_rosa},
};

class Pico : public testing::TestWithParam<Maior> {
protected:
    void SetUp() override {
        inicia_biblioteca();
        fs::create_directories(pasta / "Arquivos" / "Imagens");
    }
    const Pasta dir{"jogo-pico"};
    const fs::path pasta = dir.caminho();
};

// Runs `faz` in a child process and waits for it: the status it ends with, and its peak.
long em_outro_processo(const std::function<int()>& faz, int& estado) {
    const pid_t filho = fork();
    if (filho == 0)
        _exit(faz());
    struct rusage uso {};
    if (filho < 0 || wait4(filho, &estado, 0, &uso) != filho)
        return -1;
    return uso.ru_maxrss;
}

bool saiu_bem(int estado) {
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

TEST_P(Pico, DuasDasMaioresCabemEm256MiB) {
    const Maior& m = GetParam();
    const fs::path imagens = pasta / "Arquivos" / "Imagens";
    int estado = 0;
    // Written by a child, so that none of the memory it takes is still this process's when the
    // set-up's child starts with a copy of it.
    em_outro_processo(
        [&] {
            std::ofstream(imagens / "Objeto1.bmp", std::ios::binary) << m.arquivo();
            fs::copy_file(imagens / "Objeto1.bmp", imagens / "Objeto2.bmp");
            return 0;
        },
        estado);
    ASSERT_TRUE(saiu_bem(estado)) << "could not write the pictures";

    const long pico = em_outro_processo(
        [&] { // the game's set-up, until the match would start
            fs::current_path(pasta);
            set_color_depth(m.profundidade);
            screen = create_bitmap(LARGURA_TELA, ALTURA_TELA);
            key[KEY_ESC] = 1;
            Principal principal;
            return principal.getsaida() == 0 ? 0 : 1;
        },
        estado);
    ASSERT_TRUE(saiu_bem(estado)) << "the set-up failed";
    std::printf("%s at %d bits: %ld KiB at most\n", m.nome, m.profundidade, pico);
    EXPECT_LT(pico, MAXIMO_KIB);
}

INSTANTIATE_TEST_SUITE_P(Tipos, Pico, testing::ValuesIn(maiores),
                         [](const testing::TestParamInfo<Maior>& info) {
                             return std::string(info.param.nome) + "_a_" +
                                    std::to_string(info.param.profundidade);
                         });

} // namespace
