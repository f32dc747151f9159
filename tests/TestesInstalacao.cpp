// The game as a player meets it once installed: started through its launcher from another
// directory, with the system's pictures or with the player's own from their data folder; its menu
// entry, icons, metainfo and manual page; and everything a CMake install wrote listed in its
// manifest. The tree is the one this build would install, or the one the file named by
// JOGO_ARVORE describes (a staged install, the package unpacked, or an emulated machine of another
// architecture with the package installed, whose launcher a command of its own starts there).
#include <gtest/gtest.h>

#include "Comando.h"
#include "FatosDoJogo.h"
#include "Partida.h"

#include <X11/keysym.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Where the tree's parts are, as installed; `raiz` is where the tree really is (a DESTDIR).
// `comando`, when there is one, starts the launcher: the launcher of a machine that this one
// cannot run directly.
struct Arvore {
    fs::path raiz = "/";
    std::string lancador = JOGO_LANCADOR_PADRAO, dados = JOGO_DADOS_PADRAO,
                datadir = JOGO_DATADIR_PADRAO, manual = JOGO_MANUAL_PADRAO, manifesto, comando;
    fs::path em(const std::string& instalado) const {
        return raiz / fs::path(instalado).relative_path();
    }
};

Arvore arvore() {
    Arvore a;
    const char* descricao = std::getenv("JOGO_ARVORE");
    if (!descricao)
        return a;
    std::map<std::string, std::string> campos;
    std::istringstream linhas(le_arquivo(descricao));
    for (std::string linha; std::getline(linhas, linha);)
        if (const auto igual = linha.find('='); igual != std::string::npos)
            campos[linha.substr(0, igual)] = linha.substr(igual + 1);
    a.raiz = campos["raiz"];
    a.lancador = campos["lancador"];
    a.dados = campos["dados"];
    a.datadir = campos["datadir"];
    a.manual = campos["manual"];
    a.manifesto = campos["manifesto"];
    a.comando = campos["comando"];
    return a;
}

bool terminou_com(const std::optional<int>& status, int codigo) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == codigo;
}

class Instalado : public testing::Test {
protected:
    const Arvore a = arvore();
    const std::string figuras = a.em(a.dados).string() + "/Arquivos/Imagens/";

    // A match through the launcher, started from the harness's scratch directory, where no
    // pictures are; the launcher's own temporary directory goes into `temporario`. Its dialogs
    // are told by `classe` (the stand-in's are the game's own).
    std::unique_ptr<Partida> partida(bool xmessage_que_espera = false,
                                     const char* classe = nullptr) {
        Partida::Opcoes o = opcoes_do_jogo(false);
        o.xmessage_que_espera = xmessage_que_espera;
        o.executavel = a.comando.empty() ? a.em(a.lancador).string() : a.comando;
        if (classe)
            o.classe = classe;
        auto p = std::make_unique<Partida>(o);
        const std::string pasta = p->pasta().caminho();
        // The stand-in dialog, when there is one, comes first.
        p->define("PATH", pasta + "/bin:/usr/bin:/bin");
        p->define("TMPDIR", pasta + "/tmp");
        fs::create_directories(pasta + "/tmp");
        return p;
    }
    static bool vazia(Partida& p) { return fs::is_empty(p.pasta().caminho() + "/tmp"); }
};

// The menu entry's StartupWMClass line, without its key; empty when it has none.
std::string classe_do_menu(const std::string& entrada) {
    std::istringstream linhas(le_arquivo(entrada));
    for (std::string linha; std::getline(linhas, linha);)
        if (linha.rfind("StartupWMClass=", 0) == 0)
            return linha.substr(15);
    return "";
}

// The window's class is the one the menu entry names, so that a dock shows the running game
// under its entry's icon.
TEST_F(Instalado, OLancadorMostraAsFigurasDoJogoEEscapeTerminaComZero) {
    auto p = partida();
    p->inicia();
    ASSERT_TRUE(p->acha_janela()) << p->relato();
    EXPECT_EQ(p->classe_da_janela(),
              classe_do_menu(a.em(a.datadir).string() + "/applications/" + JOGO_ID + ".desktop"));
    EXPECT_TRUE(mostra(*p, figuras + "Objeto1.bmp", figuras + "Objeto2.bmp"))
        << "both characters, as installed, at their places; " << p->relato();
    p->segura(XK_Escape);
    EXPECT_TRUE(terminou_com(p->jogo().espera_fim(), 0)) << p->relato();
    EXPECT_TRUE(vazia(*p)) << "the launcher left its directory behind";
}

// A picture in the player's data folder replaces that picture alone; the other stays the game's.
// The folder is XDG_DATA_HOME when that is an absolute path, ~/.local/share otherwise: a relative
// one is passed over, even when the folder it names, from where the game is started, has a
// picture.
TEST_F(Instalado, AFiguraDoJogadorSubstituiSoAQuela) {
    struct Caso {
        const char* pasta; // the data folder the picture goes in, under the scratch directory
        const char* xdg;   // XDG_DATA_HOME: unset when null, `pasta` when empty, else as it is
        bool dois;         // which picture the player replaces
    };
    for (const Caso c : {Caso{"dados", "", false}, Caso{".local/share", nullptr, true},
                         Caso{".local/share", "dados", false}}) {
        SCOPED_TRACE(std::string(c.pasta) + ", XDG_DATA_HOME " + (c.xdg ? c.xdg : "unset"));
        auto p = partida();
        const std::string base = p->pasta().caminho() + "/" + c.pasta;
        const std::string nome = c.dois ? "Objeto2.bmp" : "Objeto1.bmp";
        if (c.xdg && *c.xdg) // the scratch directory is where the game starts, and HOME
            p->pasta().grava(std::string(c.xdg) + "/jogo/Arquivos/Imagens/" + nome,
                             bmp_personagem(!c.dois));
        if (c.xdg)
            p->define("XDG_DATA_HOME", *c.xdg ? c.xdg : base);
        p->pasta().grava(std::string(c.pasta) + "/jogo/Arquivos/Imagens/" + nome,
                         bmp_personagem(c.dois));
        const std::string propria = base + "/jogo/Arquivos/Imagens/" + nome;
        p->inicia();
        ASSERT_TRUE(p->acha_janela()) << p->relato();
        EXPECT_TRUE(mostra(*p, c.dois ? figuras + "Objeto1.bmp" : propria,
                           c.dois ? propria : figuras + "Objeto2.bmp"))
            << "the player's " << nome << " and the game's other picture; " << p->relato();
        p->segura(XK_Escape);
        EXPECT_TRUE(terminou_com(p->jogo().espera_fim(), 0)) << p->relato();
    }
}

// A broken picture of the player's own reaches the game, which refuses it by name: the file that
// is there, or the one a dangling link points to. Never the game's picture in its place.
TEST_F(Instalado, UmaFiguraDoJogadorQuebradaERecusadaCom255ESeuNome) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a dangling link" : "not a picture");
        auto p = partida(true);
        const std::string pasta = p->pasta().caminho();
        p->define("XDG_DATA_HOME", pasta + "/dados");
        const std::string propria = pasta + "/dados/jogo/Arquivos/Imagens/Objeto2.bmp";
        std::string nomeado = propria;
        if (link) {
            nomeado = pasta + "/sumiu/criatura.bmp";
            fs::create_directories(fs::path(propria).parent_path());
            fs::create_symlink(nomeado, propria);
        } else {
            p->pasta().grava("dados/jogo/Arquivos/Imagens/Objeto2.bmp", "not a picture\n");
        }
        p->inicia();
        ASSERT_TRUE(espera_ate([&] { return p->mensagem_aberta() || !p->jogo().vivo(); }))
            << p->relato();
        // Named as the player knows it, not by the launcher's scratch folder of links.
        std::string mensagem = p->mensagem(); // broken into lines for the dialog
        std::replace(mensagem.begin(), mensagem.end(), '\n', ' ');
        EXPECT_NE(mensagem.find("\"" + nomeado + "\""), std::string::npos) << p->mensagem();
        EXPECT_NE(mensagem.find(link ? "No such file or directory" : "it is not a BMP file"),
                  std::string::npos)
            << p->mensagem();
        p->fecha_mensagem();
        EXPECT_TRUE(terminou_com(p->jogo().espera_fim(), 255)) << p->relato();
        EXPECT_TRUE(vazia(*p)) << "the launcher left its directory behind";
    }
}

// A picture in the player's folder under a name the game does not read (other capitals, an ending
// Explorer hid) is not passed over for the game's own: the message names it and the name it must
// have, and the game ends with 255.
TEST_F(Instalado, UmaFiguraMalNomeadaEDitaPeloNome) {
    for (const char* nome : {"objeto1.bmp", "Objeto1.BMP", "Objeto1.bmp.png"}) {
        SCOPED_TRACE(nome);
        auto p = partida(true);
        p->define("XDG_DATA_HOME", p->pasta().caminho() + "/dados");
        p->pasta().grava(std::string("dados/jogo/Arquivos/Imagens/") + nome, "not a picture\n");
        p->inicia();
        ASSERT_TRUE(espera_ate([&] { return p->mensagem_aberta() || !p->jogo().vivo(); }))
            << p->relato();
        std::string mensagem = p->mensagem();
        std::replace(mensagem.begin(), mensagem.end(), '\n', ' ');
        EXPECT_NE(mensagem.find(std::string("The folder holds \"") + nome + "\""),
                  std::string::npos)
            << p->mensagem();
        EXPECT_NE(mensagem.find("the game reads only the name \"Objeto1.bmp\""), std::string::npos)
            << p->mensagem();
        p->fecha_mensagem();
        EXPECT_TRUE(terminou_com(p->jogo().espera_fim(), 255)) << p->relato();
        EXPECT_TRUE(vazia(*p)) << "the launcher left its directory behind";
    }
}

// What the menu entry runs, as installed, when its Exec line is one word, quoted or not, with no
// escapes and no arguments; empty otherwise.
std::string comando_do_menu(const std::string& entrada) {
    std::istringstream linhas(le_arquivo(entrada));
    for (std::string linha; std::getline(linhas, linha);)
        if (linha.rfind("Exec=", 0) == 0) {
            std::string comando = linha.substr(5);
            const bool entre_aspas =
                comando.size() >= 2 && comando.front() == '"' && comando.back() == '"';
            if (entre_aspas)
                comando = comando.substr(1, comando.size() - 2);
            if (comando.find_first_of(entre_aspas ? "\"\\`$" : " \t\\\"'`$%") != std::string::npos)
                return "";
            return comando;
        }
    return "";
}

// As a player meets a refusal once the package is installed: started from the desktop's menu,
// with no terminal to read, the message must come in the real dialog (xmessage, from x11-utils,
// which the package depends on), in a window of the X server; dismissed, the game ends with 255.
// The dialog is not a tool of this test but part of what it tests: its absence fails here.
TEST_F(Instalado, PeloMenuUmaFiguraQuebradaMostraUmaJanelaDeMensagemESai255) {
    const std::string comando =
        comando_do_menu(a.em(a.datadir).string() + "/applications/" + JOGO_ID + ".desktop");
    ASSERT_FALSE(comando.empty()) << "the menu entry runs no single command";
    auto p = partida(false, "Xmessage");
    // A tree of another architecture has a command of its own that starts it as its menu does.
    if (a.comando.empty())
        p->executa(a.em(comando).string());
    // A desktop session's PATH (Debian's default for users), which is where the dialog is found.
    p->define("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games");
    p->define("XDG_DATA_HOME", p->pasta().caminho() + "/dados");
    p->pasta().grava("dados/jogo/Arquivos/Imagens/Objeto1.bmp", "not a picture\n");
    p->inicia();
    EXPECT_TRUE(p->fecha_caixa_de_mensagem())
        << "no message window in the X server (xmessage, from x11-utils, missing?); "
        << p->relato();
    EXPECT_TRUE(terminou_com(p->jogo().espera_fim(), 255)) << p->relato();
    EXPECT_TRUE(vazia(*p)) << "the launcher left its directory behind";
}

TEST_F(Instalado, MenuIconesMetainfoEManual) {
    const std::string id = JOGO_ID;
    const fs::path share = a.em(a.datadir);
    const fs::path entrada = share / "applications" / (id + ".desktop");
    std::string saida;
    EXPECT_EQ(roda("desktop-file-validate " + aspas(entrada.string()), &saida), 0) << saida;
    EXPECT_NE(le_arquivo(entrada).find("\nExec=\"" + a.lancador + "\"\n"), std::string::npos)
        << le_arquivo(entrada);
    for (const char* tamanho : {"48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(share / "icons/hicolor" / tamanho / "apps" / (id + ".png")))
            << tamanho;
    EXPECT_TRUE(fs::exists(share / "icons/hicolor/scalable/apps" / (id + ".svg")));

    const fs::path metainfo = share / "metainfo" / (id + ".metainfo.xml");
    EXPECT_EQ(roda("appstreamcli validate --pedantic --no-net " + aspas(metainfo.string()), &saida),
              0)
        << saida;
    for (const char* grave : {"\nE: ", "\nW: "})
        EXPECT_EQ(("\n" + saida).find(grave), std::string::npos) << saida;

    // Plain from a CMake install, compressed in the package. Rendered with every warning groff
    // can give, which go to standard error; it must name where the pictures are.
    fs::path manual = a.em(a.manual) / "jogo.6";
    if (!fs::exists(manual))
        manual += ".gz";
    const std::string man = "MANWIDTH=80 man ", pagina = " -l " + aspas(manual.string());
    EXPECT_EQ(roda(man + "--warnings" + pagina + " 2>&1 >/dev/null", &saida), 0);
    EXPECT_EQ(saida, "");
    EXPECT_EQ(roda(man + pagina, &saida), 0);
    for (const std::string& texto :
         {a.dados + "/Arquivos/Imagens/", std::string("$XDG_DATA_HOME/jogo/Arquivos/Imagens/")})
        EXPECT_NE(saida.find(texto), std::string::npos) << texto << " in:\n" << saida;
}

// The installed game draws its first frame exactly as this build's game does with the same
// pictures: run for a tree built elsewhere (another architecture's, emulated), where this build's
// game is the one to match.
class ComoONativo : public Instalado {};
TEST_F(ComoONativo, OPrimeiroQuadroEOMesmoDoJogoDestaConstrucao) {
    Partida::Opcoes o = opcoes_do_jogo(false);
    for (const char* imagem : {IMAGEM_UM, IMAGEM_DOIS})
        o.arquivos[imagem] = le_arquivo(a.em(a.dados).string() + "/" + imagem);
    Partida nativo(o);
    nativo.inicia();
    ASSERT_TRUE(nativo.acha_janela()) << nativo.relato();
    ASSERT_TRUE(mostra(nativo, figuras + "Objeto1.bmp", figuras + "Objeto2.bmp"))
        << nativo.relato();
    const Quadro esperado = nativo.ultimo();
    nativo.segura(XK_Escape);
    EXPECT_TRUE(terminou_com(nativo.jogo().espera_fim(), 0)) << nativo.relato();

    auto p = partida();
    p->inicia();
    ASSERT_TRUE(p->acha_janela()) << p->relato();
    ASSERT_TRUE(mostra(*p, figuras + "Objeto1.bmp", figuras + "Objeto2.bmp")) << p->relato();
    const Quadro& visto = p->ultimo();
    long diferentes = 0;
    for (std::size_t i = 0; i < visto.rgb.size() && i < esperado.rgb.size(); ++i)
        diferentes += visto.rgb[i] != esperado.rgb[i] ? 1 : 0;
    EXPECT_EQ(visto.largura, esperado.largura);
    EXPECT_EQ(visto.altura, esperado.altura);
    EXPECT_EQ(diferentes, 0) << "pixels that differ from this build's game's first frame";
    p->segura(XK_Escape);
    EXPECT_TRUE(terminou_com(p->jogo().espera_fim(), 0)) << p->relato();
}

// Every file the install wrote, as a path relative to the root it was installed under.
std::set<std::string> arquivos_em(const fs::path& raiz) {
    std::set<std::string> arquivos;
    for (const auto& e : fs::recursive_directory_iterator(raiz))
        if (!e.is_directory())
            arquivos.insert(fs::relative(e.path(), raiz).string());
    return arquivos;
}

// Uninstalling by the manifest must leave nothing: it names everything the install wrote.
TEST(Manifesto, NomeiaTudoOQueAInstalacaoEscreveu) {
    const Arvore a = arvore();
    ASSERT_FALSE(a.manifesto.empty()) << "this tree has no manifest";
    std::set<std::string> manifesto;
    std::istringstream linhas(le_arquivo(a.manifesto));
    for (std::string linha; std::getline(linhas, linha);)
        manifesto.insert(fs::path(linha).relative_path().string());
    EXPECT_EQ(arquivos_em(a.raiz), manifesto);
}

} // namespace
