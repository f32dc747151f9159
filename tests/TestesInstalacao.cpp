// The game as a player installs it (the fixture installs it into a prefix with a space in it):
// started through its launcher from another directory; its menu entry, icons and manifest.
#include <gtest/gtest.h>

#include "Comando.h"
#include "FatosDoJogo.h"
#include "Partida.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Instalacao : public testing::Test {
protected:
    const fs::path raiz = JOGO_PREFIXO;
};

TEST_F(Instalacao, OLancadorAbreOJogoDeOutraPastaEEscapeTerminaComZero) {
    Partida::Opcoes o = opcoes_do_jogo(false); // the directory it starts from holds no pictures
    o.executavel = (raiz / "games" / "jogo").string();
    Partida p(o);
    for (const char* programa : {"readlink", "dirname"})
        fs::create_symlink(fs::path("/usr/bin") / programa,
                           fs::path(p.pasta().caminho()) / "bin" / programa);
    p.inicia();
    ASSERT_TRUE(p.acha_janela()) << p.relato();

    EXPECT_TRUE(mostra_os_dois(p, raiz / "share" / "games" / "jogo"))
        << "both characters, as installed, at their places; " << p.relato();
    p.segura(XK_Escape);
    const auto status = p.jogo().espera_fim();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << p.saida();
}

// Every file the install wrote, relative to its prefix.
std::set<std::string> arquivos_em(const fs::path& raiz) {
    std::set<std::string> arquivos;
    for (const auto& e : fs::recursive_directory_iterator(raiz))
        if (!e.is_directory())
            arquivos.insert(fs::relative(e.path(), raiz).string());
    return arquivos;
}

TEST_F(Instalacao, EntradaDoMenuValidaIconesEManifestoCompleto) {
    const fs::path entrada = raiz / "share" / "applications" / (std::string(JOGO_ID) + ".desktop");
    std::string saida;
    EXPECT_EQ(roda("desktop-file-validate " + aspas(entrada.string()), &saida), 0) << saida;
    EXPECT_NE(le_arquivo(entrada).find("Exec=\"" + (raiz / "games" / "jogo").string() + "\"\n"),
              std::string::npos)
        << le_arquivo(entrada);
    for (const char* tamanho : {"48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(raiz / "share" / "icons" / "hicolor" / tamanho / "apps" /
                               (std::string(JOGO_ID) + ".png")))
            << tamanho;
    EXPECT_TRUE(fs::exists(raiz / "share" / "icons" / "hicolor" / "scalable" / "apps" /
                           (std::string(JOGO_ID) + ".svg")));

    // Uninstalling by the manifest must leave nothing: it names everything the install wrote.
    std::set<std::string> manifesto;
    std::istringstream linhas(le_arquivo(std::string(JOGO_BUILD) + "/install_manifest.txt"));
    for (std::string linha; std::getline(linhas, linha);)
        manifesto.insert(fs::relative(linha, raiz).string());
    EXPECT_EQ(arquivos_em(raiz), manifesto);
}

} // namespace
