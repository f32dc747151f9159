// The advice a refused picture's message gives, followed as a player would: the command in the
// message, run with the real ImageMagick on a transparent PNG made at test time, must give a
// picture the game takes, with the PNG's transparent pixels showing the field and, for a
// picture refused for its size, a character's size.
#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Comando.h"
#include "Constantes.h"
#include "Mensagem.h"
#include "Pasta.h"

#include <algorithm>
#include <string>

namespace {

// The message's last line, the command, with `convert` where ImageMagick really is.
std::string comando(Motivo motivo) {
    const std::string texto =
        Mensagem::Recusa({IMAGEM_JOGADOR, "/x", "", motivo}, Mensagem::Sistema::Unix);
    std::string linha = texto.substr(texto.rfind('\n') + 1);
    const std::string programa = "convert ";
    if (linha.rfind(programa, 0) != 0)
        return "";
    return aspas(JOGO_CONVERT) + " " + linha.substr(programa.size());
}

TEST(Conselhos, OComandoDaMensagemDaUmaFiguraQueOJogoAceitaComATransparencia) {
    inicia_biblioteca();
    set_color_depth(32);
    const struct {
        const char* nome;
        Motivo::Tipo motivo;
        int largura, altura; // of the source picture: too large for the game when resized
        bool reduz;
    } casos[] = {
        {"converted", Motivo::Tipo::NaoBmp, 300, 200, false},
        {"resized", Motivo::Tipo::Memoria, 3400, 2600, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Pasta pasta("jogo-conselhos");
        const std::string em = "cd " + aspas(pasta.caminho()) + " && ";
        // Transparent all round a red disc, hard-edged: no pixel is partly transparent.
        std::string saida;
        const std::string x = std::to_string(c.largura / 2), y = std::to_string(c.altura / 2);
        ASSERT_EQ(
            roda(em + aspas(JOGO_CONVERT) + " -size " + std::to_string(c.largura) + "x" +
                     std::to_string(c.altura) + " xc:none +antialias -fill red -draw " +
                     aspas("circle " + x + "," + y + " " + x + "," + std::to_string(c.altura / 8)) +
                     " picture.png",
                 &saida),
            0)
            << saida;
        const std::string seguido = comando(c.motivo);
        ASSERT_FALSE(seguido.empty()) << "the message gives no ImageMagick command";
        ASSERT_EQ(roda(em + seguido, &saida), 0) << seguido << ": " << saida;
        Motivo motivo;
        const Bitmap b(ArquivoBmp::Carrega((pasta.caminho() + "/Objeto1.bmp").c_str(), &motivo));
        ASSERT_NE(b.bmp, nullptr) << motivo.Texto();
        if (c.reduz) {
            EXPECT_EQ(std::max(b.bmp->w, b.bmp->h), TAMANHO_PERSONAGEM);
        }
        EXPECT_EQ(getpixel(b.bmp, 0, 0), rosa()) << "a transparent corner";
        EXPECT_EQ(getpixel(b.bmp, b.bmp->w - 1, b.bmp->h - 1), rosa()) << "a transparent corner";
        EXPECT_EQ(getpixel(b.bmp, b.bmp->w / 2, b.bmp->h / 2), makecol(255, 0, 0)) << "the disc";
    }
}

} // namespace
