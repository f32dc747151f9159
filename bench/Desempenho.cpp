// What one pass of the frame loop costs, beside what it cannot avoid: the same four library
// calls written out bare, and the floor of touching a frame's memory once (a copy and a clear),
// at 32- and 16-bit colour. Also what loading a picture costs: each kind beside the library's own
// load_bitmap, the largest and the slowest accepted, the slowest refusals, and a whole set-up
// that refuses after the slowest. tools/bench.sh reads the figures from Google Benchmark's JSON
// output (--benchmark_out): each pass's count is the counter "passagens", and a load_bitmap run
// on another kind's file than its name's is labelled with that kind.
#include "ArquivoBmp.h"
#include "Bmp.h"
#include "Constantes.h"
#include "Jogador2.h"
#include "JogadorContado.h"
#include "Jogo.h"
#include "Pasta.h"
#include "Principal.h"
#include "VerificacaoBmp.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int PASSAGENS = 200; // per timed iteration

// A depth's stage: the screen as a memory bitmap and the two real pictures in that depth.
struct Palco {
    explicit Palco(int profundidade) : tela(tela_em(profundidade)) { screen = tela; }
    ~Palco() {
        screen = nullptr;
        destroy_bitmap(tela);
    }
    Palco(const Palco&) = delete;
    Palco& operator=(const Palco&) = delete;
    static BITMAP* tela_em(int profundidade) {
        set_color_depth(profundidade);
        return create_bitmap(LARGURA_TELA, ALTURA_TELA);
    }
    static BITMAP* imagem(const char* nome) {
        const std::string caminho = std::string(JOGO_IMAGENS) + "/" + nome;
        Motivo motivo;
        BITMAP* b = ArquivoBmp::Carrega(caminho.c_str(), &motivo);
        if (!b) {
            (void)std::fprintf(stderr, "%s: %s\n", caminho.c_str(), motivo.Texto());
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
    while (state.KeepRunning()) {
        um.passagens = 0;
        key[KEY_ESC] = 0;
        jogo.Iniciar();
    }
    key[KEY_ESC] = 0;
    state.SetItemsProcessed(state.iterations() * PASSAGENS);
    state.counters["passagens"] = PASSAGENS; // per iteration, for scripts that read the figures
}

void Chamadas_nuas(benchmark::State& state) {
    Palco palco(static_cast<int>(state.range(0)));
    BITMAP* buffer = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    clear_bitmap(buffer);
    BITMAP* um = Palco::imagem("Objeto1.bmp");
    BITMAP* dois = Palco::imagem("Objeto2.bmp");
    while (state.KeepRunning()) {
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
    state.counters["passagens"] = PASSAGENS;
}

void Piso_memoria(benchmark::State& state) {
    const std::size_t bytes =
        static_cast<std::size_t>(LARGURA_TELA) * ALTURA_TELA * (state.range(0) / 8);
    std::vector<unsigned char> origem(bytes, 1), destino(bytes, 0);
    while (state.KeepRunning()) {
        for (int i = 0; i < PASSAGENS; ++i) {
            std::memcpy(destino.data(), origem.data(), bytes);
            std::memset(origem.data(), 0, bytes);
            benchmark::DoNotOptimize(destino.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * PASSAGENS);
    state.counters["passagens"] = PASSAGENS;
}

// A picture of each kind, 2048 x 1024, for the game's load beside load_bitmap's; for the kinds
// the library cannot read itself, beside load_bitmap on the same picture in a kind it can. The
// description is what the figures call it.
struct Tipo {
    const char* nome;
    const char* descricao;
    Bmp bmp;
    const char* gemeo = nullptr; // the kind whose file load_bitmap reads; null: this one
    int profundidade = 32;       // of the screen
};

std::vector<Tipo> todos_os_tipos() {
    const auto de = [](std::uint32_t bits, std::uint32_t compressao = 0,
                       std::uint32_t cabecalho = 40) {
        Bmp b;
        b.largura = 2048;
        b.altura = 1024;
        b.bits = bits;
        b.compressao = compressao;
        b.cabecalho = cabecalho;
        if (compressao == 1 || compressao == 2)
            b.pixels = corridas(b.largura, b.altura, 7);
        return b;
    };
    Bmp de_cima = de(24);
    de_cima.altura = -de_cima.altura;
    Bmp alfa = de(32, 3, 124); // the default pixels leave about one in four fully transparent
    alfa.alfa = 0xff000000u;
    // Every pixel lands on the mask colour of a 16-bit screen, and is moved off it.
    Bmp quase_rosa = de(24);
    quase_rosa.pixels.reserve(std::size_t{2048} * 1024 * 3);
    for (int i = 0; i < 2048 * 1024; ++i)
        quase_rosa.pixels += std::string("\xfa\x01\xff", 3);
    return {
        {"24_bits", "24 bits", de(24)},
        {"32_bits", "32 bits", de(32)},
        {"16_bits", "16 bits", de(16)},
        {"8_bits", "8 bits", de(8)},
        {"4_bits", "4 bits", de(4)},
        {"1_bit", "1 bit", de(1)},
        {"mascaras_16", "16-bit masks", de(16, 3)},
        {"mascaras_32", "32-bit masks", de(32, 3)},
        {"rle8", "RLE8", de(8, 1)},
        {"rle4", "RLE4", de(4, 2)},
        {"os2_24", "OS/2, 24 bits", de(24, 0, 12)},
        {"os2_8", "OS/2, 8 bits", de(8, 0, 12)},
        {"v5_24_bits", "V5 header, 24 bits", de(24, 0, 124), "24_bits"},
        {"v5_rle8", "V5 header, RLE8", de(8, 1, 124), "rle8"},
        {"v5_alfa_32", "V5 header, 32 bits with alpha", alfa, "mascaras_32"},
        {"de_cima_24_bits", "top-down, 24 bits", de_cima, "24_bits"},
        {"24_bits_a_16", "24 bits, at 16-bit colour", de(24), nullptr, 16},
        {"quase_rosa_a_16", "24 bits, every pixel near pink, at 16-bit colour", quase_rosa, nullptr,
         16},
    };
}

// Pictures to load, written once into a scratch directory: one of each kind; the largest the
// game accepts at 32 bits, the slowest to decode, and the refusals that cost the most to reach;
// and the set-up's two pictures in folders of their own.
struct Arquivos {
    Arquivos() {
        std::map<std::string, std::string> descricoes;
        for (const Tipo& t : todos_os_tipos()) {
            std::ofstream(caminho(t.nome), std::ios::binary) << monta(t.bmp);
            descricoes[t.nome] = t.descricao;
            const std::string gemeo = t.gemeo ? t.gemeo : "";
            tipos.push_back({t.nome, t.descricao, t.gemeo ? t.gemeo : t.nome,
                             gemeo.empty() ? "" : descricoes.at(gemeo), t.profundidade});
        }
        Bmp maior; // 32 MiB once decoded at 32 bits
        maior.largura = 4096;
        maior.altura = 2048;
        escreve("maior_aceita", "the largest accepted: 4096 × 2048, 24 bits (a 24 MiB file)",
                monta(maior));
        escreve("mais_lenta_aceita",
                "the slowest to decode: 4096 × 2048 single-pixel runs, padded to 64 MiB with "
                "empty jumps",
                rle_mais_lenta());
        // 64 MiB of jumps of nothing with no end: read and walked to its end.
        std::string saltos;
        while (saltos.size() < VerificacaoBmp::ARQUIVO_MAXIMO - 1078 - 4)
            saltos += std::string("\x00\x02\x00\x00", 4);
        escreve("recusa_64_MiB_percorridos",
                "refused: 64 MiB of empty jumps, read and walked to its end",
                monta(rle(8, saltos, 4096, 2048)));
        escreve("recusa_alem_de_64_MiB", "refused: a file over 64 MiB",
                std::string(VerificacaoBmp::ARQUIVO_MAXIMO + 1, '\0').replace(0, 2, "BM"));
        escreve("recusa_gigante_em_poucos_bytes",
                "refused: a 1 KiB run-length file that claims 16384 × 16384 pixels",
                monta(rle_gigante()));
        grava_alem_de_2gib(caminho("recusa_alem_de_2_GiB"));
        nomes.push_back({"recusa_alem_de_2_GiB", "refused: a file over 2 GiB"});

        // Set-up: player one's picture the slowest, player two's refused or the slowest too.
        for (const char* partida : {"recusa_depois_da_mais_lenta", "duas_mais_lentas"}) {
            const std::string imagens = pasta + "/" + partida + "/Arquivos/Imagens";
            std::filesystem::create_directories(imagens);
            std::filesystem::copy_file(caminho("mais_lenta_aceita"), imagens + "/Objeto1.bmp");
            if (partida[0] == 'r')
                std::ofstream(imagens + "/Objeto2.bmp") << "just some text\n";
            else
                std::filesystem::copy_file(caminho("mais_lenta_aceita"), imagens + "/Objeto2.bmp");
        }
    }
    std::string caminho(const std::string& nome) const { return pasta + "/" + nome + ".bmp"; }
    void escreve(const std::string& nome, const std::string& descricao,
                 const std::string& conteudo) {
        std::ofstream(caminho(nome), std::ios::binary) << conteudo;
        nomes.push_back({nome, descricao});
    }
    const Pasta dir{"jogo-bench"};
    const std::string pasta = dir.caminho();
    struct Nomeado {
        std::string nome, descricao;
    };
    std::vector<Nomeado> nomes; // loaded by the game alone
    struct Carregado {
        std::string tipo, descricao, gemeo, descricao_do_gemeo; // the twin: for load_bitmap
        int profundidade;
    };
    std::vector<Carregado> tipos;
};

void Carrega(benchmark::State& state, const std::string& caminho, bool aceita, int profundidade,
             const std::string& descricao) {
    set_color_depth(profundidade);
    state.SetLabel(descricao);
    while (state.KeepRunning()) {
        BITMAP* b = ArquivoBmp::Carrega(caminho.c_str());
        if ((b != nullptr) != aceita) {
            state.SkipWithError("the picture was not taken or refused as expected");
            break;
        }
        if (b)
            destroy_bitmap(b);
    }
}

// `gemeo`, when given, names the kind whose file stands in for one the library cannot read.
void Biblioteca(benchmark::State& state, const std::string& caminho, int profundidade,
                const std::string& gemeo) {
    set_color_depth(profundidade);
    PALETTE paleta;
    while (state.KeepRunning()) {
        std::memset(paleta, 0, sizeof paleta); // as the game passes it
        BITMAP* b = load_bitmap(caminho.c_str(), paleta);
        if (!b) {
            state.SkipWithError("load_bitmap could not read it");
            break;
        }
        destroy_bitmap(b);
    }
    state.SetLabel(gemeo);
}

// A whole set-up in `pasta`, as the game runs it: until the match would start (Escape is held),
// or until it has refused a picture. Its message goes nowhere.
void Preparo(benchmark::State& state, const std::string& pasta, bool aceita,
             const std::string& descricao) {
    set_color_depth(32);
    state.SetLabel(descricao);
    BITMAP* tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    screen = tela;
    const std::filesystem::path antes = std::filesystem::current_path();
    std::filesystem::current_path(pasta);
    (void)std::fflush(stdout);
    const int saida = dup(1);
    const int nada = open("/dev/null", O_WRONLY);
    dup2(nada, 1);
    while (state.KeepRunning()) {
        key[KEY_ESC] = 1;
        Principal principal;
        if ((principal.getsaida() == 0) != aceita) {
            state.SkipWithError("the set-up did not end as expected");
            break;
        }
    }
    (void)std::fflush(stdout);
    dup2(saida, 1);
    close(saida);
    close(nada);
    key[KEY_ESC] = 0;
    std::filesystem::current_path(antes);
    screen = nullptr;
    destroy_bitmap(tela);
}

// The fastest of many interleaved repetitions: other work on the machine only ever adds time.
double menor(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// Each depth, repeated and interleaved with the others, reporting only the statistics.
void repetido(benchmark::internal::Benchmark* b) {
    b->Arg(32)
        ->Arg(16)
        ->Repetitions(15)
        ->ComputeStatistics("min", menor)
        ->ReportAggregatesOnly(true);
}

// Registers every benchmark and runs those the arguments choose.
int mede(int argc, char** argv) {
    // Interleaving spreads slow moments of the machine over all of them instead of one.
    std::vector<char*> args(argv, argv + argc);
    std::string intercala = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, intercala.data());
    benchmark::RegisterBenchmark("Jogo_passagem", Jogo_passagem)->Apply(repetido);
    benchmark::RegisterBenchmark("Chamadas_nuas", Chamadas_nuas)->Apply(repetido);
    benchmark::RegisterBenchmark("Piso_memoria", Piso_memoria)->Apply(repetido);
    const Arquivos arquivos;
    for (const auto& t : arquivos.tipos) {
        benchmark::RegisterBenchmark(("Carrega/" + t.tipo).c_str(), Carrega,
                                     arquivos.caminho(t.tipo), true, t.profundidade, t.descricao)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->Repetitions(9)
            ->ComputeStatistics("min", menor)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("load_bitmap/" + t.tipo).c_str(), Biblioteca,
                                     arquivos.caminho(t.gemeo), t.profundidade,
                                     t.descricao_do_gemeo)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->Repetitions(9)
            ->ComputeStatistics("min", menor)
            ->ReportAggregatesOnly(true);
    }
    for (const auto& [nome, descricao] : arquivos.nomes)
        benchmark::RegisterBenchmark(("Carrega/" + nome).c_str(), Carrega, arquivos.caminho(nome),
                                     nome.rfind("recusa", 0) != 0, 32, descricao)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    const struct {
        const char* nome;
        const char* descricao;
    } partidas[] = {
        {"recusa_depois_da_mais_lenta",
         "a whole set-up that refuses player two's picture after decoding the slowest as "
         "player one's"},
        {"duas_mais_lentas", "a whole set-up with the slowest as both players' pictures"},
    };
    for (const auto& partida : partidas)
        benchmark::RegisterBenchmark((std::string("Preparo/") + partida.nome).c_str(), Preparo,
                                     arquivos.pasta + "/" + partida.nome, partida.nome[0] != 'r',
                                     std::string(partida.descricao))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    try {
        return mede(argc, argv);
    } catch (const std::exception& e) {
        (void)std::fprintf(stderr, "jogo_bench: %s\n", e.what());
        return 1;
    }
}
