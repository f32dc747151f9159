#include "Mensagem.h"

#include <gtest/gtest.h>

namespace {

TEST(Mensagem, QuebraNosEspacosEmLinhasQueCabem) {
    const struct {
        const char* texto;
        std::size_t largura;
        const char* esperado;
    } casos[] = {
        {"short enough", 20, "short enough"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"a /very/long/path/that/cannot/break here", 10,
         "a\n/very/long/path/that/cannot/break\nhere"},
        {"kept\nline end\n", 20, "kept\nline end\n"},
        {"", 10, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Mensagem::Quebra(c.texto, c.largura), c.esperado) << c.texto;
}

} // namespace
