// The frame loop allocates nothing: every heap call of this test binary is counted while the
// real loop runs thousands of passes with both players moving.
#include "Ambiente.h"
#include "Constantes.h"
#include "Jogador2.h"
#include "JogadorContado.h"
#include "Jogo.h"

#include <atomic>
#include <cstddef>

// glibc's own allocator, under the names it exports for programs that replace malloc.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t quantos, std::size_t bytes);
void* __libc_realloc(void* bloco, std::size_t bytes);
void __libc_free(void* bloco);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {
std::atomic<bool> contando{false};
std::atomic<long> chamadas{0};
void conta() {
    if (contando.load(std::memory_order_relaxed))
        chamadas.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name): glibc's are reserved names
extern "C" {
void* malloc(std::size_t n) {
    conta();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t t) {
    conta();
    return __libc_calloc(n, t);
}
void* realloc(void* p, std::size_t n) {
    conta();
    return __libc_realloc(p, n);
}
void free(void* p) {
    if (p)
        conta();
    __libc_free(p);
}
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

namespace {

constexpr int PASSAGENS = 5000;

class Alocacao : public testing::TestWithParam<int> {};

TEST_P(Alocacao, OLacoNaoUsaOHeap) {
    inicia_biblioteca();
    set_color_depth(GetParam());
    solta_teclas();
    BITMAP* tela_original = screen;
    Bitmap tela(create_bitmap(LARGURA_TELA, ALTURA_TELA));
    screen = tela.bmp;
    Jogo jogo;
    JogadorContado um(PASSAGENS);
    Jogador2 dois;
    um.setimg(cria_imagem(100, 100, makecol(200, 0, 0), 40, 40, 20));
    dois.setimg(cria_imagem(100, 100, makecol(0, 0, 200), 10, 10, 20));
    um.setbuffer(jogo.getbuffer());
    dois.setbuffer(jogo.getbuffer());
    um.setx(250);
    dois.setx(450);
    jogo.setjogadores(&um, &dois);
    // Both move and meet the edges on the way.
    key[KEY_RIGHT] = key[KEY_DOWN] = key[KEY_A] = key[KEY_W] = 1;

    chamadas = 0;
    contando = true;
    jogo.Iniciar();
    contando = false;

    ASSERT_EQ(um.passagens, PASSAGENS);
    EXPECT_EQ(um.getx(), 700);
    EXPECT_EQ(dois.gety(), 0);
    EXPECT_EQ(chamadas.load(), 0) << "heap calls during " << PASSAGENS << " passes";
    screen = tela_original;
    solta_teclas();
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Alocacao, testing::Values(32, 16));

// The counter itself works: a pass that did allocate would be seen.
TEST(Alocacao, OContadorVeUmaAlocacao) {
    chamadas = 0;
    contando = true;
    static void* volatile guardado;
    guardado = std::malloc(64); // NOLINT(cppcoreguidelines-no-malloc): malloc is what is counted
    std::free(guardado);        // NOLINT(cppcoreguidelines-no-malloc)
    contando = false;
    EXPECT_EQ(chamadas.load(), 2);
}

} // namespace
