// The advice a refused picture's message gives, followed as a player would: a whole match is set
// up in a scratch folder holding the refused file; each command its message prints is run as
// printed, through sh, from another folder, with the real ImageMagick; and the next match takes
// the picture, with the source's transparent pixels showing the field.
#include "Ambiente.h"
#include "ArquivoBmp.h"
#include "Comando.h"
#include "Constantes.h"
#include "Mensagem.h"
#include "Pasta.h"
#include "Principal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a match set up in `pasta` says, and its status.
std::string joga(const fs::path& pasta, int& saida) {
    const fs::path antes = fs::current_path();
    fs::current_path(pasta);
    BITMAP* const tela_original = screen;
    BITMAP* tela = create_bitmap(LARGURA_TELA, ALTURA_TELA);
    screen = tela;
    key[KEY_ESC] = 1;
    testing::internal::CaptureStdout();
    {
        const Principal principal;
        saida = principal.getsaida();
    }
    std::string texto = testing::internal::GetCapturedStdout();
    solta_teclas();
    screen = tela_original;
    destroy_bitmap(tela);
    fs::current_path(antes);
    return texto;
}

// The message's commands: its lines that start with two spaces.
std::vector<std::string> comandos(const std::string& texto) {
    std::vector<std::string> achados;
    std::istringstream s(texto);
    for (std::string linha; std::getline(s, linha);)
        if (linha.rfind("  ", 0) == 0)
            achados.push_back(linha.substr(2));
    return achados;
}

// A picture made by ImageMagick at test time: transparent all round a red disc, hard-edged, so
// that no pixel is partly transparent.
std::string disco(int largura, int altura, const std::string& saida) {
    const std::string x = std::to_string(largura / 2), y = std::to_string(altura / 2);
    return aspas(JOGO_CONVERT) + " -size " + std::to_string(largura) + "x" +
           std::to_string(altura) + " xc:none +antialias -fill red -draw " +
           aspas("circle " + x + "," + y + " " + x + "," + std::to_string(altura / 8)) + " " +
           saida;
}

struct Caso {
    const char* nome;
    const char* arquivo;    // the file made in the pictures' folder
    std::string faz;        // the ImageMagick arguments after the disc that make it, %s; then
                            // a shell command may follow, && %s: now the file in its folder
    const char* deve_ter;   // words the message must carry
    bool transparente;      // whether the source keeps its transparency through the advice
    bool reduz = false;     // the advice gives a character's size
    bool permissao = false; // the file made unreadable
};

TEST(Conselhos, CadaComandoDaMensagemSeguidoDeOutraPastaDaUmaFiguraQueOJogoAceita) {
    inicia_biblioteca();
    set_color_depth(32);
    const Caso casos[] = {
        {"png", "Objeto1.bmp", "PNG:%s", "it is a PNG file", true},
        {"jpeg", "Objeto1.bmp", "-background white -flatten JPEG:%s", "no transparency", false},
        {"gif_animado", "Objeto1.bmp", "\\( +clone -fill blue -draw 'point 0,0' \\) GIF:%s",
         "it is a GIF file", true},
        {"grande_demais", "Objeto1.bmp", "-resize 3400x2600! BMP:%s", "more than 32 MiB", true,
         true},
        {"bmp_cortado", "Objeto1.bmp", "BMP3:%s && truncate -s 5000 %s", "YOUR-PICTURE.png", true},
        {"sem_permissao", "Objeto1.bmp", "BMP:%s && chmod 000 %s", "chmod u+r", true, false, true},
        {"outras_maiusculas", "objeto1.bmp", "BMP:%s", "\"objeto1.bmp\"", true},
        {"extensao_escondida", "Objeto1.bmp.png", "PNG:%s", "\"Objeto1.bmp.png\"", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Under a name with a space, an accent, a quote and what ImageMagick would read as a
        // frame number, which every command must survive.
        const Pasta raiz("jogo-conselhos");
        const fs::path jogo = fs::path(raiz.caminho()) / "Jogo d'Ana açaí 50%d";
        const fs::path imagens = jogo / "Arquivos" / "Imagens";
        const fs::path outra = fs::path(raiz.caminho()) / "outra";
        fs::create_directories(imagens);
        fs::create_directories(outra);
        fs::copy_file(fs::path(JOGO_IMAGENS) / "Objeto2.bmp", imagens / "Objeto2.bmp");
        const std::string arquivo = aspas((imagens / c.arquivo).string());
        // Made under a plain name, where ImageMagick reads no % for a frame number, then moved.
        const std::string feito = aspas((outra / "feito").string());
        std::string faz = c.faz;
        const std::size_t e = faz.find(" && ");
        std::string depois = e == std::string::npos ? "" : faz.substr(e);
        faz = faz.substr(0, e);
        faz.replace(faz.find("%s"), 2, feito);
        for (std::size_t onde = depois.find("%s"); onde != std::string::npos;
             onde = depois.find("%s"))
            depois.replace(onde, 2, arquivo);
        std::string saida;
        ASSERT_EQ(roda(disco(300, 200, faz) + " && mv " + feito + " " + arquivo + depois, &saida),
                  0)
            << saida;
        int status = 0;
        std::string mensagem;
        if (c.permissao && geteuid() == 0) {
            // Root reads whatever the permissions, so the game refuses nothing: the message is
            // the one the loader's reason would give, and the command must make the file
            // readable by its owner.
            mensagem =
                Mensagem::Recusa({IMAGEM_JOGADOR, jogo.string(), "", Motivo::DoSistema(EACCES)},
                                 Mensagem::Sistema::Unix);
        } else {
            mensagem = joga(jogo, status);
            ASSERT_EQ(status, -1) << "the file was not refused";
        }
        EXPECT_NE(mensagem.find(c.deve_ter), std::string::npos) << mensagem;
        const std::vector<std::string> seguidos = comandos(mensagem);
        ASSERT_FALSE(seguidos.empty()) << "the message gives no command: " << mensagem;
        for (std::string seguido : seguidos) {
            // The player's own picture where the message marks it, and ImageMagick where it is.
            const std::size_t seu = seguido.find("'YOUR-PICTURE.png'");
            if (seu != std::string::npos) {
                ASSERT_EQ(roda(disco(300, 200, aspas((outra / "minha.png").string())), &saida), 0)
                    << saida;
                seguido.replace(seu, 18, aspas((outra / "minha.png").string()));
            }
            if (seguido.rfind("convert ", 0) == 0)
                seguido = aspas(JOGO_CONVERT) + seguido.substr(7);
            ASSERT_EQ(roda("cd " + aspas(outra.string()) + " && " + seguido, &saida), 0)
                << seguido << ": " << saida;
        }

        struct stat info {};
        ASSERT_EQ(stat((imagens / "Objeto1.bmp").c_str(), &info), 0);
        EXPECT_NE(info.st_mode & S_IRUSR, 0U) << "not readable by its owner";
        EXPECT_EQ(joga(jogo, status), "") << seguidos.front();
        EXPECT_EQ(status, 0);
        Motivo motivo;
        const Bitmap b(ArquivoBmp::Carrega((imagens / "Objeto1.bmp").c_str(), &motivo));
        ASSERT_NE(b.bmp, nullptr) << motivo.Texto();
        if (c.reduz) {
            EXPECT_EQ(b.bmp->w, TAMANHO_PERSONAGEM);
            EXPECT_EQ(b.bmp->h, TAMANHO_PERSONAGEM);
            EXPECT_EQ(getpixel(b.bmp, 50, 10), rosa()) << "pink above the shape kept";
        }
        // A JPEG's colours come back a level or two off.
        const auto perto = [&b](int x, int y, int r, int g, int a) {
            const int cor = getpixel(b.bmp, x, y);
            return std::abs(getr(cor) - r) <= 8 && std::abs(getg(cor) - g) <= 8 &&
                   std::abs(getb(cor) - a) <= 8;
        };
        if (c.transparente) {
            EXPECT_EQ(getpixel(b.bmp, 0, 0), rosa()) << "a transparent corner";
            EXPECT_EQ(getpixel(b.bmp, b.bmp->w - 1, b.bmp->h - 1), rosa())
                << "a transparent corner";
        } else {
            EXPECT_TRUE(perto(0, 0, 255, 255, 255)) << "a white corner";
        }
        EXPECT_TRUE(perto(b.bmp->w / 2, b.bmp->h / 2, 255, 0, 0)) << "the disc";
    }
}

// The Windows texts: each command's paths absolute, in the quotes cmd and PowerShell both take,
// or in PowerShell's own where a path holds what cmd or PowerShell would expand.
TEST(Conselhos, OsComandosDoWindowsTemCaminhosAbsolutosEntreAspas) {
    using Tipo = Motivo::Tipo;
    const Motivo motivos[] = {Tipo::Png,     Tipo::Jpeg,          Tipo::Gif,
                              Tipo::Memoria, Tipo::LinhasCurtas,  Tipo::CabecalhoDesconhecido,
                              Tipo::NaoBmp,  Motivo::DoSistema(2)};
    const struct {
        const char* pasta;
        char aspa; // the quote its paths must be in
        const char* onde;
    } pastas[] = {
        {R"(C:\Users\João\Jogo d'Ana)", '"', "in a Command Prompt or PowerShell"},
        {R"(C:\Users\Ana\50%\$x)", '\'', "in PowerShell"},
    };
    for (const auto& p : pastas)
        for (const Motivo& m : motivos) {
            SCOPED_TRACE(std::string(p.pasta) + ": " + m.Texto());
            const std::string texto = Mensagem::Recusa({IMAGEM_JOGADOR, p.pasta, "", m, {}, true},
                                                       Mensagem::Sistema::Windows);
            const std::vector<std::string> linhas = comandos(texto);
            ASSERT_EQ(linhas.size(), 1U) << texto;
            const std::string& linha = linhas[0];
            EXPECT_EQ(linha.rfind("magick ", 0), 0U) << linha;
            EXPECT_NE(texto.find(p.onde), std::string::npos) << texto;
            EXPECT_NE(texto.find("imagemagick.org"), std::string::npos) << texto;
            // Every quoted word that is a path names it from its drive.
            int caminhos = 0;
            for (std::size_t abre = linha.find(p.aspa); abre != std::string::npos;) {
                const std::size_t fecha = linha.find(p.aspa, abre + 1);
                ASSERT_NE(fecha, std::string::npos) << linha;
                std::string palavra = linha.substr(abre + 1, fecha - abre - 1);
                // What ImageMagick writes, and a GIF's frame it reads, have a % doubled.
                if (palavra.rfind("BMP:", 0) == 0 ||
                    (palavra.size() > 3 && palavra.compare(palavra.size() - 3, 3, "[0]") == 0))
                    for (std::size_t i = palavra.find("%%"); i != std::string::npos;
                         i = palavra.find("%%", i + 1))
                        palavra.erase(i, 1);
                if (palavra.rfind("BMP:", 0) == 0)
                    palavra.erase(0, 4);
                if (palavra.find('\\') != std::string::npos) {
                    EXPECT_EQ(palavra.rfind(std::string(p.pasta) + "\\Arquivos\\Imagens\\", 0), 0U)
                        << palavra;
                    ++caminhos;
                }
                abre = linha.find(p.aspa, fecha + 1);
            }
            EXPECT_GT(caminhos, 0) << linha;
            EXPECT_EQ(linha.find('/'), std::string::npos) << linha;
        }
}

} // namespace
