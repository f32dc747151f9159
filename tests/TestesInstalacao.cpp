// The game as a player installs it: into a prefix with a space in it, started through its
// launcher from another directory; its menu entry; and the Debian package.
#include <gtest/gtest.h>

#include "Partida.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string aspas(const std::string& s) {
    std::string r = "'";
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Runs a shell command; returns its exit status and, in `saida`, what it printed.
int roda(const std::string& comando, std::string* saida = nullptr) {
    std::FILE* f = popen((comando + " 2>&1").c_str(), "r");
    if (!f)
        return -1;
    std::string texto;
    std::array<char, 4096> bloco;
    std::size_t n;
    while ((n = std::fread(bloco.data(), 1, bloco.size(), f)) > 0)
        texto.append(bloco.data(), n);
    const int status = pclose(f);
    if (saida)
        *saida = texto;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string le(const fs::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The colour each pixel of a 24-bit, bottom-up BMP shows on a black background: pink is
// masked out. Enough for the game's own pictures.
std::vector<std::uint32_t> como_aparece(const std::string& bmp, int& lado) {
    auto u32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[i + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[i + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[i + 3])) << 24;
    };
    const std::size_t inicio = u32(10);
    lado = static_cast<int>(u32(18));
    const std::size_t linha = (lado * 3 + 3) / 4 * 4;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(lado) * lado);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            const std::size_t i = inicio + (lado - 1 - y) * linha + x * 3;
            const std::uint32_t rgb = static_cast<unsigned char>(bmp[i + 2]) << 16 |
                                      static_cast<unsigned char>(bmp[i + 1]) << 8 |
                                      static_cast<unsigned char>(bmp[i]);
            px[static_cast<std::size_t>(y) * lado + x] = rgb == 0xff00ff ? 0 : rgb;
        }
    return px;
}

class Instalacao : public testing::Test {
protected:
    static void SetUpTestSuite() {
        prefixo.emplace(); // one install for the suite, removed at its end
        raiz = fs::path(prefixo->caminho()) / "pre fix";
        std::string saida;
        const int status = roda(
            "cmake --install " + aspas(JOGO_BUILD) + " --prefix " + aspas(raiz.string()), &saida);
        ASSERT_EQ(status, 0) << saida;
    }
    static void TearDownTestSuite() { prefixo.reset(); }
    static inline std::optional<Pasta> prefixo;
    static inline fs::path raiz;
};

TEST_F(Instalacao, OLancadorAbreOJogoDeOutraPastaEEscapeTerminaComZero) {
    Partida::Opcoes o;
    o.imagens = false; // the scratch directory it starts from holds no pictures
    o.executavel = (raiz / "games" / "jogo").string();
    Partida p(o);
    for (const char* programa : {"readlink", "dirname"})
        fs::create_symlink(fs::path("/usr/bin") / programa,
                           fs::path(p.pasta().caminho()) / "bin" / programa);
    p.inicia();
    ASSERT_TRUE(p.acha_janela()) << p.saida();

    const fs::path imagens = raiz / "share" / "games" / "jogo" / "Arquivos" / "Imagens";
    int lado1 = 0, lado2 = 0;
    const auto um = como_aparece(le(imagens / "Objeto1.bmp"), lado1);
    const auto dois = como_aparece(le(imagens / "Objeto2.bmp"), lado2);
    auto mostra = [](const Quadro& q, const std::vector<std::uint32_t>& px, int lado, int x0) {
        for (int y = 0; y < lado; ++y)
            for (int x = 0; x < lado; ++x)
                if (q.rgb[static_cast<std::size_t>(250 + y) * q.largura + x0 + x] !=
                    px[static_cast<std::size_t>(y) * lado + x])
                    return false;
        return true;
    };
    EXPECT_TRUE(p.espera_quadro([&](const Quadro& q) {
        return q.largura == 800 && mostra(q, um, lado1, 250) && mostra(q, dois, lado2, 450);
    })) << "both characters, as installed, at their places";
    p.segura(XK_Escape);
    const auto status = p.jogo().espera_fim();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << p.saida();
}

TEST_F(Instalacao, EntradaDoMenuValidaApontaParaOLancador) {
    const fs::path entrada = raiz / "share" / "applications" / "jogo.desktop";
    std::string saida;
    EXPECT_EQ(roda("desktop-file-validate " + aspas(entrada.string()), &saida), 0) << saida;
    EXPECT_NE(le(entrada).find("Exec=\"" + (raiz / "games" / "jogo").string() + "\"\n"),
              std::string::npos)
        << le(entrada);
    EXPECT_TRUE(fs::exists(raiz / "share" / "icons" / "hicolor" / "128x128" / "apps" / "jogo.png"));
}

TEST(PacoteDebian, DependeDasBibliotecasDeExecucaoEGuardaOsArquivos) {
    Pasta saida_pacote;
    std::string saida;
    ASSERT_EQ(roda("cpack -G DEB --config " +
                       aspas(std::string(JOGO_BUILD) + "/CPackConfig.cmake") + " -B " +
                       aspas(saida_pacote.caminho()),
                   &saida),
              0)
        << saida;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(saida_pacote.caminho()))
        if (e.path().extension() == ".deb")
            deb = e.path();
    ASSERT_FALSE(deb.empty()) << saida;

    std::string depende;
    ASSERT_EQ(roda("dpkg-deb -f " + aspas(deb.string()) + " Depends", &depende), 0);
    EXPECT_NE(depende.find("liballegro4.4"), std::string::npos) << depende;
    EXPECT_EQ(depende.find("-dev"), std::string::npos) << depende;

    std::string conteudo;
    ASSERT_EQ(roda("dpkg-deb -c " + aspas(deb.string()), &conteudo), 0);
    for (const char* arquivo : {"./usr/games/jogo", "./usr/lib/games/jogo/jogo",
                                "./usr/share/games/jogo/Arquivos/Imagens/Objeto1.bmp",
                                "./usr/share/games/jogo/Arquivos/Imagens/Objeto2.bmp",
                                "./usr/share/applications/jogo.desktop",
                                "./usr/share/icons/hicolor/128x128/apps/jogo.png"})
        EXPECT_NE(conteudo.find(std::string(arquivo) + "\n"), std::string::npos) << arquivo;

    std::string entrada;
    ASSERT_EQ(roda("dpkg-deb --fsys-tarfile " + aspas(deb.string()) +
                       " | tar -xO ./usr/share/applications/jogo.desktop",
                   &entrada),
              0);
    EXPECT_NE(entrada.find("Exec=\"/usr/games/jogo\"\n"), std::string::npos) << entrada;
}

} // namespace
