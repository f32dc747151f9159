#include "Mensagem.h"

#include <cerrno>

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

// Every refusal a player of each system can meet: the file named where it was looked for, or
// the file links led to, with one slash between names; the reason; and the advice that mends it.
TEST(Mensagem, RecusaDizQualArquivoOndePorQueEOQueFazer) {
    using Sistema = Mensagem::Sistema;
    using Tipo = Motivo::Tipo;
    const char* const um = "Arquivos//Imagens//Objeto1.bmp";
    const char* const dois = "Arquivos//Imagens//Objeto2.bmp";
    const char* const bmps = " The game reads BMP files, Windows or OS/2, of 1, 4, 8, 16, 24 or "
                             "32 bits a pixel, plain or run-length encoded; any picture can be "
                             "made one.";
    const char* const paint = "paint bright pink (red 255, green 0, blue 255) where the field "
                              "should show through, and \"Save as\" a \"24-bit Bitmap\" named ";
    const struct {
        const char* nome;
        Sistema sistema;
        Mensagem::Recusada recusada;
        std::string esperada;
    } casos[] = {
        {"missing, started elsewhere",
         Sistema::Unix,
         {um, "/home/ana//jogos", "", Motivo::DoSistema(ENOENT)},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana/jogos\": No such file or directory. The game reads its pictures from the "
         "folder it is started in: start it in the one that holds Arquivos/Imagens, as "
         "./play.sh and the installed jogo command do."},
        {"missing, started elsewhere, on Windows",
         Sistema::Windows,
         {dois, R"(C:\Users\Ana\Desktop)", "", Motivo::DoSistema(ENOENT)},
         R"(Could not load the image "Arquivos\Imagens\Objeto2.bmp" from the folder )"
         R"("C:\Users\Ana\Desktop": No such file or directory. The game reads its pictures )"
         "from the folder it is started in; the Start-menu shortcut starts it in the right "
         "one."},
        {"through links, not a picture",
         Sistema::Unix,
         {dois, "/tmp/jogo.x", "/home/ana/.local/share//jogo/Arquivos/Imagens/Objeto2.bmp",
          Tipo::NaoBmp},
         std::string("Could not load the image "
                     "\"/home/ana/.local/share/jogo/Arquivos/Imagens/Objeto2.bmp\": it is not a "
                     "BMP file.") +
             bmps +
             " ImageMagick does it, keeping the picture's transparency, with:\n"
             "convert picture.png Objeto2.bmp"},
        {"not a picture, on Windows",
         Sistema::Windows,
         {um, R"(C:\Users\Ana\AppData\Roaming\Jogo)", "", Tipo::NaoBmp},
         std::string(R"(Could not load the image "Arquivos\Imagens\Objeto1.bmp" from the )"
                     R"(folder "C:\Users\Ana\AppData\Roaming\Jogo": it is not a BMP file.)") +
             bmps + " Paint does it: open the picture, " + paint +
             "Objeto1.bmp. ImageMagick does it too, keeping the picture's transparency, with:\n"
             "magick picture.png Objeto1.bmp"},
        {"too large",
         Sistema::Unix,
         {um, "/home/ana", "", Tipo::Memoria},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana\": once decoded it would take more than 32 MiB of memory, the most the "
         "game allows a picture. A character is 100 x 100 "
         "pixels; make the picture that size. ImageMagick does it, keeping the picture's "
         "transparency, with:\nconvert picture.png -resize 100x100 Objeto1.bmp"},
        {"too large, on Windows",
         Sistema::Windows,
         {dois, R"(C:\Jogo)", "", Tipo::GrandeDemais},
         std::string(R"(Could not load the image "Arquivos\Imagens\Objeto2.bmp" from the )"
                     R"(folder "C:\Jogo": it is larger than 64 MiB, the most the game reads. )"
                     "A character is 100 x 100 "
                     "pixels; make the picture that size. Paint does it: open the picture, "
                     "\"Resize\" it by pixels to at most 100 by 100, ") +
             paint +
             "Objeto2.bmp. ImageMagick does it too, keeping the picture's transparency, with:\n"
             "magick picture.png -resize 100x100 Objeto2.bmp"},
        {"a directory, from a folder that is gone",
         Sistema::Unix,
         {um, "", "", Tipo::NaoRegular},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"(unknown)\": it is not a regular file."},
        {"unreadable, from a network folder on Windows",
         Sistema::Windows,
         {um, R"(\\servidor\jogos\\Jogo/)", "", Motivo::DoSistema(EACCES)},
         R"(Could not load the image "Arquivos\Imagens\Objeto1.bmp" from the folder )"
         R"("\\servidor\jogos\Jogo\": Permission denied.)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Mensagem::Recusa(c.recusada, c.sistema), c.esperada) << c.nome;
}

} // namespace
