// What one pass of the frame loop costs, beside what it cannot avoid: the same four library
// calls written out bare, and the floor of touching a frame's memory once (a copy and a clear).
// Prints the ratios game / bare calls and game / floor for 32- and 16-bit colour. Also what
// loading a picture costs at its worst: the largest one accepted, and the slowest refusals.
#include "ArquivoBmp.h"
#include "VerificacaoBmp.h"
#include "Bmp.h"
#include "Constantes.h"
#include "Jogador2.h"
#include "JogadorContado.h"
#include "Jogo.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int PASSAGENS = 200; // per timed iteration

// A depth's stage: the screen as a memory bitmap and the two real pictures in that depth.
struct Palco {
    explicit Palco(int profundidade) {
        set_color_depth(profundidade);
        tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
        screen = tela;
    }
    ~Palco() {
        screen = nullptr;
        destroy_bitmap(tela);
    }
    static BITMAP* imagem(const char* nome) {
        const std::string caminho = std::string(JOGO_IMAGENS) + "/" + nome;
        const char* motivo = nullptr;
        BITMAP* b = ArquivoBmp::Carrega(caminho.c_str(), &motivo);
        if (!b) {
            std::fprintf(stderr, "%s: %s\n", caminho.c_str(), motivo);
            std::exit(1);
        }
        return b;
    }
    BITMAP* tela;
};

void Jogo_passagem(benchmark::State& state) {
    Palco palco(static_cast<int>(state.range(0)));
    Jogo jogo;
    JogadorContado um(PASSAGENS);
    Jogador2 dois;
    um.setimg(Palco::imagem("Objeto1.bmp"));
    dois.setimg(Palco::imagem("Objeto2.bmp"));
    um.setbuffer(jogo.getbuffer());
    dois.setbuffer(jogo.getbuffer());
    um.setx(250);
    dois.setx(450);
    jogo.setjogadores(&um, &dois);
    for (auto _ : state) {
        um.passagens = 0;
        key[KEY_ESC] = 0;
        jogo.Iniciar();
    }
    key[KEY_ESC] = 0;
    state.SetItemsProcessed(state.iterations() * PASSAGENS);
}

void Chamadas_nuas(benchmark::State& state) {
    Palco palco(static_cast<int>(state.range(0)));
    BITMAP* buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    clear_bitmap(buffer);
    BITMAP* um = Palco::imagem("Objeto1.bmp");
    BITMAP* dois = Palco::imagem("Objeto2.bmp");
    for (auto _ : state) {
        for (int i = 0; i < PASSAGENS; ++i) {
            draw_sprite(buffer, um, 250, 250);
            draw_sprite(buffer, dois, 450, 250);
            blit(buffer, screen, 0, 0, 0, 0, LARGURA_TELA, ALTURA_TELA);
            clear_bitmap(buffer);
        }
        benchmark::ClobberMemory();
    }
    destroy_bitmap(um);
    destroy_bitmap(dois);
    destroy_bitmap(buffer);
    state.SetItemsProcessed(state.iterations() * PASSAGENS);
}

void Piso_memoria(benchmark::State& state) {
    const std::size_t bytes =
        static_cast<std::size_t>(LARGURA_TELA) * ALTURA_TELA * (state.range(0) / 8);
    std::vector<unsigned char> origem(bytes, 1), destino(bytes, 0);
    for (auto _ : state) {
        for (int i = 0; i < PASSAGENS; ++i) {
            std::memcpy(destino.data(), origem.data(), bytes);
            std::memset(origem.data(), 0, bytes);
            benchmark::DoNotOptimize(destino.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * PASSAGENS);
}

// Pictures to load, written once into a scratch directory: the largest the game accepts at
// 32 bits, and the refusals that cost the most to reach.
struct Arquivos {
    Arquivos() {
        std::string modelo =
            (std::filesystem::temp_directory_path() / "jogo-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            std::exit(1);
        pasta = modelo;
        Bmp maior; // 32 MiB once decoded at 32 bits
        maior.largura = 4096;
        maior.altura = 2048;
        escreve("maior_aceita", monta(maior));
        // A whole 64 MiB of empty rows with no end mark: read and walked to its end.
        escreve("recusa_64_MiB_percorridos",
                monta(rle(8, std::string(VerificacaoBmp::ARQUIVO_MAXIMO - 1078, '\0'), 4096, 2048)));
        escreve("recusa_alem_de_64_MiB",
                std::string(VerificacaoBmp::ARQUIVO_MAXIMO + 1, '\0').replace(0, 2, "BM"));
        escreve("recusa_gigante_em_poucos_bytes", monta(rle_gigante()));
        grava_alem_de_2gib(caminho("recusa_alem_de_2_GiB"));
        nomes.push_back("recusa_alem_de_2_GiB");
    }
    ~Arquivos() {
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }
    std::string caminho(const std::string& nome) const { return pasta + "/" + nome + ".bmp"; }
    void escreve(const std::string& nome, const std::string& conteudo) {
        std::ofstream(caminho(nome), std::ios::binary) << conteudo;
        nomes.push_back(nome);
    }
    std::string pasta;
    std::vector<std::string> nomes;
};

void Carrega(benchmark::State& state, const std::string& caminho, bool aceita) {
    set_color_depth(32);
    for (auto _ : state) {
        BITMAP* b = ArquivoBmp::Carrega(caminho.c_str());
        if ((b != nullptr) != aceita) {
            state.SkipWithError("the picture was not taken or refused as expected");
            break;
        }
        if (b)
            destroy_bitmap(b);
    }
}

// The fastest of many interleaved repetitions: other work on the machine only ever adds time.
double menor(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

#define REPETIDO(nome)                                                                             \
    BENCHMARK(nome)                                                                                \
        ->Arg(32)                                                                                  \
        ->Arg(16)                                                                                  \
        ->Repetitions(15)                                                                          \
        ->ComputeStatistics("min", menor)                                                          \
        ->ReportAggregatesOnly(true)
REPETIDO(Jogo_passagem);
REPETIDO(Chamadas_nuas);
REPETIDO(Piso_memoria);

// Keeps the fastest time of each run so the ratios can be printed at the end.
class Relator : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.aggregate_name == "min")
                menores[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> menores;
};

} // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    // Interleaving spreads slow moments of the machine over all three instead of one.
    std::vector<char*> args(argv, argv + argc);
    std::string intercala = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, intercala.data());
    const Arquivos arquivos;
    for (const std::string& nome : arquivos.nomes)
        benchmark::RegisterBenchmark(("Carrega/" + nome).c_str(), Carrega, arquivos.caminho(nome),
                                     nome.rfind("maior", 0) == 0)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Relator relator;
    benchmark::RunSpecifiedBenchmarks(&relator);
    std::printf("\n");
    for (const char* profundidade : {"32", "16"}) {
        const double jogo = relator.menores["Jogo_passagem/" + std::string(profundidade)];
        const double nuas = relator.menores["Chamadas_nuas/" + std::string(profundidade)];
        const double piso = relator.menores["Piso_memoria/" + std::string(profundidade)];
        if (jogo > 0 && nuas > 0 && piso > 0)
            std::printf("%s bits: %.1f us a pass; game / bare calls %.3f; game / floor %.2f\n",
                        profundidade, jogo / PASSAGENS / 1000.0, jogo / nuas, jogo / piso);
    }
    return 0;
}
