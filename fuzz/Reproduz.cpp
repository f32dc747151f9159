// Runs the fuzz target once on every file in the directories given, without libFuzzer, so a
// corpus can be replayed under valgrind, which sees the stores the library makes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    long arquivos = 0;
    for (int i = 1; i < argc; ++i)
        for (const auto& entrada : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream f(entrada.path(), std::ios::binary);
            const std::vector<std::uint8_t> dados{std::istreambuf_iterator<char>(f), {}};
            LLVMFuzzerTestOneInput(dados.data(), dados.size());
            ++arquivos;
        }
    std::printf("%ld files replayed\n", arquivos);
    return arquivos > 0 ? 0 : 1;
}
