/*
 * Pins down the text a player reads when a picture is refused. Recusa composes the message from
 * the refused picture's details and a Sistema; Quebra then cuts it into lines of a given width.
 * Both are checked with tables of input and exact expected output, so any change of wording,
 * spacing or quoting has to be made in the matching row too. Recusa is tested unwrapped and Quebra
 * on short texts of its own, which keeps a failure in one from showing up as a failure in the
 * other.
 */
#include "Mensagem.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// Quebra turns the space where a line would overflow into a newline, so no space is left at the
// end of one line or the start of the next. With width 9, "one two" takes 7 characters and adding
// " three" would make 13, so the line ends there; "three four" would be 10, one too many, and is
// cut as well.
TEST(Mensagem, QuebraNosEspacosEmLinhasQueCabem) {
    // Besides plain wrapping, the rows fix the edges: a word longer than the width is neither cut
    // nor dropped but gets a line to itself, newlines already in the text stay where they are, the
    // last one included, and empty text gives empty text, with no newline added.
    const struct {
        const char* texto;
        // The limit is inclusive: "exactly nine" is 12 characters long and stays whole at width
        // 12.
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
    // EXPECT rather than ASSERT, so a failing row does not hide the ones after it; the input text
    // tells which row it was.
    for (const auto& c : casos)
        EXPECT_EQ(Mensagem::Quebra(c.texto, c.largura), c.esperado) << c.texto;
}

// Every refusal a player of each system can meet: the file named where it was looked for, or
// the file links led to, with one slash between names; the reason; the advice that mends it, and
// its command, whole on a line, with absolute paths quoted for the player's shell.
TEST(Mensagem, RecusaDizQualArquivoOndePorQueEOQueFazer) {
    using Sistema = Mensagem::Sistema;
    using Tipo = Motivo::Tipo;
    // Shared by the rows for a missing file. The reason reads "No such file or directory" for both
    // systems; what differs between those rows is the paths and the advice, chosen by the system,
    // the similar names found and whether the pictures' folder exists.
    const Motivo falta = Motivo::DoSistema(ENOENT);
    // The doubled slashes are deliberate input: the messages must show
    // "Arquivos/Imagens/Objeto1.bmp" on Unix and the same with single backslashes on Windows.
    const char* const um = "Arquivos//Imagens//Objeto1.bmp";
    // A second name proves that the advice follows the picture refused: the Paint steps for a file
    // too large must say "named Objeto2.bmp".
    const char* const dois = "Arquivos//Imagens//Objeto2.bmp";
    // Windows folders are raw strings, while the expected texts escape each backslash, so "\\"
    // there stands for one. In the network row the pair that opens \\servidor is kept, the doubled
    // one before Jogo becomes single and the closing slash turns into a backslash.
    const struct {
        const char* nome;
        // Given in each row, so the wording for both systems is checked wherever the tests run. It
        // decides the separators, the tool named and the quoting. Unix paths go in single quotes,
        // a quote inside written as '\''. Windows paths go in double quotes, good for Command
        // Prompt and PowerShell alike, except where the folder holds % or $, as in C:\50% $off:
        // there the command takes single quotes, doubles the percent sign and is offered for
        // PowerShell alone.
        Sistema sistema;
        // In order: the picture's name, the folder the game was started in, the file that links
        // lead to, the reason, similar names found, and whether the pictures' folder exists. An
        // empty third member means no links; when it is set, as in the /tmp/jogo.x row, its path
        // replaces both name and folder in the message and the command. An empty folder is shown
        // as "(unknown)". Rows may leave out the last two, and the first row shows that this
        // counts as the folder being there; the second passes false and gets advice on where to
        // start the game instead.
        Mensagem::Recusada recusada;
        // The whole message, with long lines left as they are: the only newline is the one before
        // a command. The command depends on the reason: a GIF's input ends in [0] to take its
        // first frame alone, and a JPEG's text leaves out "keeping its transparency", since it has
        // none. A directory, or a lack of memory for the copy, ends at the reason with no advice.
        std::string esperada;
    } casos[] = {
        {"missing, the folder there",
         Sistema::Unix,
         {um, "/home/ana//jogos", "", falta},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana/jogos\": No such file or directory. To use a picture of your "
         "own, put it there as a BMP in a terminal, with ImageMagick (Debian package "
         "imagemagick), naming your own file where this says YOUR-PICTURE.png:\n"
         "  convert 'YOUR-PICTURE.png' 'BMP:/home/ana/jogos/Arquivos/Imagens/Objeto1.bmp'"},
        {"missing, started where there is no pictures' folder",
         Sistema::Unix,
         {um, "/home/ana", "", falta, {}, false},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana\": No such file or directory. The game reads its pictures "
         "from the folder Arquivos/Imagens where it is started: ./play.sh, and the "
         "installed jogo command, start it in the right one."},
        {"missing, started where there is no pictures' folder, on Windows",
         Sistema::Windows,
         {dois, R"(C:\Users\Ana\Desktop)", "", falta, {}, false},
         "Could not load the image \"Arquivos\\Imagens\\Objeto2.bmp\" from the folder "
         "\"C:\\Users\\Ana\\Desktop\": No such file or directory. The game reads "
         "its pictures from the folder Arquivos\\Imagens where it is started: start "
         "jogo.exe from the folder that holds it."},
        {"misnamed in other capitals",
         Sistema::Unix,
         {um, "/home/ana/jogo", "", falta, {"objeto1.bmp"}},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana/jogo\": No such file or directory. The folder holds \"objeto1.bmp\": "
         "the game reads only the name \"Objeto1.bmp\", capitals as shown. Rename "
         "it in a terminal:\n"
         "  mv '/home/ana/jogo/Arquivos/Imagens/objeto1.bmp' "
         "'/home/ana/jogo/Arquivos/Imagens/Objeto1.bmp'"},
        {"misnamed with an ending Explorer hides, on Windows",
         Sistema::Windows,
         {um, R"(C:\Jogo)", "", falta, {"Objeto1.bmp.png"}},
         "Could not load the image \"Arquivos\\Imagens\\Objeto1.bmp\" from the folder "
         "\"C:\\Jogo\": No such file or directory. The folder holds \"Objeto1.bmp.png\" "
         "(Explorer may show it as \"Objeto1.bmp\", hiding its last ending): the "
         "game reads only the name \"Objeto1.bmp\". It is made a BMP of that name "
         "in a Command Prompt or PowerShell, with ImageMagick (from imagemagick.org; "
         "its installer puts magick on the PATH):\n"
         "  magick \"C:\\Jogo\\Arquivos\\Imagens\\Objeto1.bmp.png\" "
         "\"BMP:C:\\Jogo\\Arquivos\\Imagens\\Objeto1.bmp\""},
        {"through links, not a picture",
         Sistema::Unix,
         {dois, "/tmp/jogo.x", "/home/ana/.local/share//jogo/Arquivos/Imagens/Objeto2.bmp",
          Tipo::NaoBmp},
         "Could not load the image \"/home/ana/.local/share/jogo/Arquivos/Imagens/Objeto2.bmp\": "
         "it is not a BMP file. No tool reads the whole picture from it as drawn. Put a picture "
         "of yours in its place in a terminal, with ImageMagick (Debian package "
         "imagemagick), naming your own file where this says YOUR-PICTURE.png:\n"
         "  convert 'YOUR-PICTURE.png' "
         "'BMP:/home/ana/.local/share/jogo/Arquivos/Imagens/Objeto2.bmp'"},
        {"a PNG, on Windows",
         Sistema::Windows,
         {um, R"(C:\Users\João\AppData\Roaming\Jogo)", "", Tipo::Png},
         "Could not load the image \"Arquivos\\Imagens\\Objeto1.bmp\" from the folder "
         "\"C:\\Users\\João\\AppData\\Roaming\\Jogo\": it is a PNG file, not a BMP "
         "file. The game reads BMP files, Windows or OS/2, of 1, 4, 8, 16, 24 or "
         "32 bits a pixel, plain or run-length encoded; any picture can be made "
         "one. Paint does it: open the picture, paint bright pink (red 255, green "
         "0, blue 255) where the field should show through, and \"Save as\" a \"24-bit "
         "Bitmap\" named Objeto1.bmp in the folder "
         "\"C:\\Users\\João\\AppData\\Roaming\\Jogo\\Arquivos\\Imagens\". "
         "It is made a BMP in its place, in a Command Prompt or PowerShell, with "
         "ImageMagick (from imagemagick.org; its installer puts magick on the PATH), "
         "keeping its transparency:\n"
         "  magick \"C:\\Users\\João\\AppData\\Roaming\\Jogo\\Arquivos\\Imagens\\Objeto1.bmp\" "
         "\"BMP:C:\\Users\\João\\AppData\\Roaming\\Jogo\\Arquivos\\Imagens\\Objeto1.bmp\""},
        {"a JPEG, in a folder with a quote and accents",
         Sistema::Unix,
         {um, "/home/joão/it's açaí", "", Tipo::Jpeg},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/joão/it's açaí\": it is a JPEG file, not a BMP file. The game "
         "reads BMP files, Windows or OS/2, of 1, 4, 8, 16, 24 or 32 bits a pixel, "
         "plain or run-length encoded; any picture can be made one. A JPEG picture "
         "has no transparency: all of it shows, with no field through it, but where "
         "it is painted bright pink (red 255, green 0, blue 255). It is made a BMP "
         "in its place, in a terminal, with ImageMagick (Debian package imagemagick):\n"
         "  convert '/home/joão/it'\\''s açaí/Arquivos/Imagens/Objeto1.bmp' "
         "'BMP:/home/joão/it'\\''s "
         "açaí/Arquivos/Imagens/Objeto1.bmp'"},
        {"an animated GIF, in a folder PowerShell alone can quote",
         Sistema::Windows,
         {um, R"(C:\50% $off)", "", Tipo::Gif},
         "Could not load the image \"Arquivos\\Imagens\\Objeto1.bmp\" from the folder "
         "\"C:\\50% $off\": it is a GIF file, not a BMP file. The game reads BMP "
         "files, Windows or OS/2, of 1, 4, 8, 16, 24 or 32 bits a pixel, plain or "
         "run-length encoded; any picture can be made one. Paint does it: open the "
         "picture, paint bright pink (red 255, green 0, blue 255) where the field "
         "should show through, and \"Save as\" a \"24-bit Bitmap\" named Objeto1.bmp "
         "in the folder \"C:\\50% $off\\Arquivos\\Imagens\". It is made a BMP in "
         "its place, in PowerShell, with ImageMagick (from imagemagick.org; its "
         "installer puts magick on the PATH), keeping its transparency:\n"
         "  magick 'C:\\50%% $off\\Arquivos\\Imagens\\Objeto1.bmp[0]' 'BMP:C:\\50%% "
         "$off\\Arquivos\\Imagens\\Objeto1.bmp'"},
        {"too large",
         Sistema::Unix,
         {um, "/home/ana", "", Tipo::Memoria},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana\": once decoded it would take more than 32 MiB of memory, "
         "the most the game allows a picture. A character is 100 x 100 pixels. ImageMagick "
         "(Debian package imagemagick) makes it that size in its place in a terminal, "
         "its shape kept, with its transparency and bright pink (which shows the "
         "field) around it; copy the file first to keep the large one:\n"
         "  convert '/home/ana/Arquivos/Imagens/Objeto1.bmp' -resize 100x100 -background "
         "'#ff00ff' -gravity center -extent 100x100 'BMP:/home/ana/Arquivos/Imagens/Objeto1.bmp'"},
        {"too large, on Windows",
         Sistema::Windows,
         {dois, R"(C:\Jogo)", "", Tipo::GrandeDemais},
         "Could not load the image \"Arquivos\\Imagens\\Objeto2.bmp\" from the folder "
         "\"C:\\Jogo\": it is larger than 64 MiB, the most the game reads. A character "
         "is 100 x 100 pixels. Paint does it: open the picture, \"Resize\" it by "
         "pixels to at most 100 by 100, paint bright pink (red 255, green 0, blue "
         "255) where the field should show through, and \"Save as\" a \"24-bit Bitmap\" "
         "named Objeto2.bmp in the folder \"C:\\Jogo\\Arquivos\\Imagens\". Or ImageMagick "
         "(from imagemagick.org; its installer puts magick on the PATH) makes it "
         "that size in its place in a Command Prompt or PowerShell, its shape kept, "
         "with its transparency and bright pink (which shows the field) around it; "
         "copy the file first to keep the large one:\n"
         "  magick \"C:\\Jogo\\Arquivos\\Imagens\\Objeto2.bmp\" -resize 100x100 "
         "-background \"#ff00ff\" -gravity center -extent 100x100 "
         "\"BMP:C:\\Jogo\\Arquivos\\Imagens\\Objeto2.bmp\""},
        {"a directory, from a folder that is gone",
         Sistema::Unix,
         {um, "", "", Tipo::NaoRegular},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"(unknown)\": it is not a regular file."},
        {"unreadable",
         Sistema::Unix,
         {um, "/home/ana", "", Motivo::DoSistema(EACCES)},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana\": Permission denied. To let yourself read it (and any folder "
         "on the way that you may not enter, with chmod u+rx), in a terminal:\n"
         "  chmod u+r '/home/ana/Arquivos/Imagens/Objeto1.bmp'"},
        {"unreadable, from a network folder on Windows",
         Sistema::Windows,
         {um, R"(\\servidor\jogos\\Jogo/)", "", Motivo::DoSistema(EACCES)},
         "Could not load the image \"Arquivos\\Imagens\\Objeto1.bmp\" from the folder "
         "\"\\\\servidor\\jogos\\Jogo\\\": Permission denied. To let the game read "
         "it: right-click the file, \"Properties\", \"Security\", and give your "
         "user \"Read\"."},
        {"not enough memory for the set-up's copy",
         Sistema::Unix,
         {um, "/home/ana", "", Tipo::SemMemoriaParaCopiar},
         "Could not load the image \"Arquivos/Imagens/Objeto1.bmp\" from the folder "
         "\"/home/ana\": there is not enough memory to hold it."},
    };
    // The row's name labels a failure, since many of the messages open with the same words.
    for (const auto& c : casos)
        EXPECT_EQ(Mensagem::Recusa(c.recusada, c.sistema), c.esperada) << c.nome;
}

// A command, two spaces in, stays whole on its line however long.
TEST(Mensagem, QuebraDeixaOComandoInteiro) {
    // The command is 27 characters against a width of 8 and has spaces where it could be cut, some
    // inside quotes; a newline there would change an argument or split the command when pasted.
    // The text around it is still wrapped: "Run it with:" would be 12 characters and "then go on"
    // 10, so both are cut, which shows that wrapping resumes after the command.
    EXPECT_EQ(Mensagem::Quebra("Run it with:\n  convert 'a b' 'c d' 'e f'\nthen go on", 8),
              "Run it\nwith:\n  convert 'a b' 'c d' 'e f'\nthen go\non");
}

} // namespace
