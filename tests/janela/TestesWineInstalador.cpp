// The Windows build's installer, silent, in a Wine prefix made for it alone: what it installs and
// registers, the Start-menu entries it makes, the game started as the game's entry says (each
// picture the player's when there is one, the game's own otherwise), the player's pictures
// through reinstalls and upgrades from the older layouts, and an uninstall that leaves only
// those. Run by tools/windows.sh --test with the others of the Windows build; these need
// JOGO_WINDOWS_ZIP, JOGO_INSTALADOR and JOGO_LANCADOR.
#include <gtest/gtest.h>

#include "Comando.h"
#include "FatosDoJogo.h"
#include "Partida.h"
#include "Pasta.h"
#include "Roteiros.h"
#include "Wine.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

#ifndef JOGO_VERSAO
#error "JOGO_VERSAO must give the project's version"
#endif

namespace {

// A shell link as Windows writes it: a header, an optional item list, an optional link info
// (which holds the target's path), then counted UTF-16 strings, the working folder third.
struct Atalho {
    std::string alvo, pasta;
};
std::optional<Atalho> le_atalho(const std::string& d) try {
    if (d.size() < 76 || le32(d, 0) != 76)
        return std::nullopt;
    const std::uint32_t marcas = le32(d, 20);
    std::size_t i = 76;
    if (marcas & 0x1) // the item list
        i += 2 + le16(d, i);
    Atalho a;
    if (marcas & 0x2) { // the link info, with the local path when its first flag says so
        if (le32(d, i + 8) & 0x1) {
            const std::size_t caminho = i + le32(d, i + 16);
            d.at(caminho);
            a.alvo = d.c_str() + caminho; // ends at its 0
        }
        i += le32(d, i);
    }
    auto texto = [&] {
        const std::size_t n = le16(d, i);
        std::string s = utf16(d, i + 2, n);
        i += 2 + 2 * n;
        while (!s.empty() && s.back() == '\0') // Wine counts the terminating 0 too
            s.pop_back();
        return s;
    };
    if (marcas & 0x4) // the description
        texto();
    if (marcas & 0x8) // the relative path
        texto();
    if (marcas & 0x10)
        a.pasta = texto();
    return a;
} catch (const std::out_of_range&) {
    return std::nullopt;
}

// The regular files under `dir`, by their paths relative to it; none when it is not there.
std::set<std::string> arquivos(const std::string& dir) {
    std::set<std::string> achados;
    std::error_code erro;
    for (auto e = fs::recursive_directory_iterator(dir, erro); !erro && e != fs::end(e);
         e.increment(erro))
        if (e->is_regular_file())
            achados.insert(fs::relative(e->path(), dir).generic_string());
    return achados;
}

// What a picture file holds: nothing (there is none), the game's own, one of two of the player's.
enum class Imagem { Nenhuma, DoJogo, DoJogadorA, DoJogadorB, Outra };
const char* descreve(Imagem i) {
    switch (i) {
    case Imagem::Nenhuma:
        return "none";
    case Imagem::DoJogo:
        return "the game's own";
    case Imagem::DoJogadorA:
        return "the player's first";
    case Imagem::DoJogadorB:
        return "the player's second";
    case Imagem::Outra:
        break;
    }
    return "another";
}

// `texto` as Wine's trace writes a message box's text: a backslash or a quote escaped.
std::string como_no_rastro(const std::string& texto) {
    std::string escrito;
    for (const char c : texto) {
        if (c == '\\' || c == '"')
            escrito += '\\';
        escrito += c;
    }
    return escrito;
}

// The suite installs once, into a fresh prefix, and its tests run in order: each takes the
// installed game as the one before left it, and the last uninstalls.
class Instalador : public testing::Test {
protected:
    static constexpr const char* CHAVE =
        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\invalid.jogo.jogo)";

    static void SetUpTestSuite() {
        problema = faltam({"JOGO_WINDOWS_ZIP", "JOGO_INSTALADOR", "JOGO_LANCADOR"});
        if (!problema.empty())
            return;
        casa = std::make_unique<Pasta>();
        zip = std::make_unique<Pasta>();
        if (const auto desempacotado = desempacota_zip(zip->caminho()); !desempacotado) {
            problema = desempacotado.message();
            return;
        }
        std::string saida;
        // A new prefix, made with no display as the script makes its own.
        roda_no_wine("wineboot -i", &saida);
        const fs::path usuarios = casa->caminho() + "/prefixo/drive_c/users";
        std::error_code erro;
        for (const auto& e : fs::directory_iterator(usuarios, erro))
            if (e.path().filename() != "Public")
                usuario = e.path().filename().string();
        if (usuario.empty()) {
            problema = "wineboot made no prefix: " + saida;
            return;
        }
        if (!instala(&saida))
            problema = "the silent install failed: " + saida;
    }
    static void TearDownTestSuite() {
        if (casa)
            encerra_wine(prefixo());
        casa.reset();
        zip.reset();
    }
    void SetUp() override {
        if (!problema.empty())
            FAIL() << problema;
    }

    static std::string prefixo() { return casa->caminho() + "/prefixo"; }
    // Runs a Windows command under Wine in the suite's prefix, with no display and a home of its
    // own, and waits for every process it started (an uninstaller runs on from a copy of itself).
    static int roda_no_wine(const std::string& comando, std::string* saida = nullptr) {
        const std::string env = "env -u DISPLAY HOME=" + aspas(casa->caminho()) +
                                " WINEPREFIX=" + aspas(prefixo()) +
                                " WINEDLLOVERRIDES=" + aspas(SEM_EXTRAS) + " WINEDEBUG=-all ";
        const int status = roda(env + "timeout 300 " + WINE64 + " " + comando, saida);
        roda(env + "timeout 120 " + WINESERVER + " -w");
        return status;
    }
    static bool instala(std::string* saida) {
        return roda_no_wine(aspas(ambiente("JOGO_INSTALADOR")) + " /S", saida) == 0;
    }
    // A Windows path of the prefix, on this side.
    static std::string daqui(std::string caminho) {
        for (char& c : caminho)
            if (c == '\\')
                c = '/';
        return prefixo() + "/drive_c" + caminho.substr(2);
    }
    static std::string pasta_instalada() {
        return R"(C:\users\)" + usuario + R"(\AppData\Local\Programs\Jogo)";
    }
    // The player's own.
    static std::string pasta_do_jogador() {
        return R"(C:\users\)" + usuario + R"(\AppData\Roaming\Jogo)";
    }
    // The Start menu's folder for the game, on this side.
    static std::string menu() {
        return daqui(R"(C:\users\)" + usuario +
                     R"(\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Jogo)");
    }
    static std::string atalho() { return menu() + "/Jogo.lnk"; }
    // %TEMP%, on this side (Wine 8 makes it C:\users\NAME\Temp).
    static std::string temporarios() {
        static const std::string pasta = [] {
            std::string temp;
            roda_no_wine("cmd /c echo %TEMP%", &temp);
            temp.erase(temp.find_last_not_of("\r\n") + 1);
            return daqui(temp);
        }();
        return pasta;
    }
    // What the launcher left in the Temp folder: it should leave nothing.
    static std::set<std::string> restos() {
        std::set<std::string> achados;
        std::error_code erro;
        if (!fs::is_directory(temporarios()))
            achados.insert("(no folder " + temporarios() + ")");
        for (const auto& e : fs::directory_iterator(temporarios(), erro))
            if (e.path().filename().string().rfind("jogo.", 0) == 0)
                achados.insert(e.path().filename().string());
        return achados;
    }
    // The game's own picture `nome` (Objeto1.bmp, say), as the zip holds it.
    static std::string do_jogo(const std::string& nome) {
        return le_arquivo(zip->caminho() + "/Jogo/Arquivos/Imagens/" + nome);
    }
    // The bytes of picture `i` for the file `nome`; nothing for none.
    static std::optional<std::string> bytes(Imagem i, const std::string& nome) {
        switch (i) {
        case Imagem::DoJogo:
            return do_jogo(nome);
        case Imagem::DoJogadorA:
            return bmp_personagem(false);
        case Imagem::DoJogadorB:
            return bmp_personagem(true);
        case Imagem::Nenhuma:
        case Imagem::Outra:
            break;
        }
        return std::nullopt;
    }
    // Which picture the file at `caminho`, of the game's picture `nome`, holds.
    static std::string qual(const std::string& caminho, const std::string& nome) {
        if (!fs::exists(caminho))
            return descreve(Imagem::Nenhuma);
        const std::string lido = le_arquivo(caminho);
        for (Imagem i : {Imagem::DoJogo, Imagem::DoJogadorA, Imagem::DoJogadorB})
            if (lido == bytes(i, nome))
                return descreve(i);
        return descreve(Imagem::Outra);
    }
    // Puts picture `i` at `caminho`, as a player saving it there; none: removes it.
    static void poe(const std::string& caminho, Imagem i) {
        fs::remove(caminho);
        if (const auto conteudo = bytes(i, fs::path(caminho).filename().string())) {
            fs::create_directories(fs::path(caminho).parent_path());
            std::ofstream(caminho, std::ios::binary) << *conteudo;
        }
    }
    // The values under `chave`, by name (numbers as reg prints them, 0x...); nothing at all when
    // the key is not there.
    static std::optional<std::map<std::string, std::string>> chave(const std::string& chave) {
        std::string saida;
        if (roda_no_wine("reg query " + aspas(chave), &saida) != 0)
            return std::nullopt;
        std::map<std::string, std::string> valores;
        std::istringstream linhas(saida);
        for (std::string linha; std::getline(linhas, linha);) {
            if (!linha.empty() && linha.back() == '\r')
                linha.pop_back();
            const std::size_t tipo = linha.find("    REG_");
            if (linha.rfind("    ", 0) != 0 || tipo == std::string::npos)
                continue;
            const std::size_t valor = linha.find("    ", tipo + 4);
            valores[linha.substr(4, tipo - 4)] =
                valor == std::string::npos ? "" : linha.substr(valor + 4);
        }
        return valores;
    }
    // The installed game, started under Wine in the folder `pasta`.
    static Partida::Opcoes no_prefixo(const std::string& pasta) {
        Partida::Opcoes o = no_wine(prefixo(), daqui(pasta), false);
        o.executavel = daqui(pasta_instalada() + "\\jogo.exe");
        return o;
    }

    static inline std::string problema, usuario;
    static inline std::unique_ptr<Pasta> casa; // the prefix and Wine's home directory
    static inline std::unique_ptr<Pasta> zip;  // unpacked, to compare with
};

// The program and the game's own pictures, each as the zip holds it, beside the launcher and the
// uninstaller; an empty folder for the player's pictures; the key "Apps & features" reads, for
// this user only.
TEST_F(Instalador, SilenciosoInstalaOsArquivosEAChave) {
    const std::string dir = daqui(pasta_instalada());
    std::set<std::string> programa{"uninstall.exe", "lancador.exe"};
    for (const std::string& relativo : arquivos(zip->caminho() + "/Jogo")) {
        programa.insert(relativo);
        // Compared whole, not printed: a picture's bytes would fill the log.
        EXPECT_TRUE(le_arquivo(dir + "/" + relativo) ==
                    le_arquivo(zip->caminho() + "/Jogo/" + relativo))
            << relativo << " is not installed as the zip holds it";
    }
    EXPECT_TRUE(le_arquivo(dir + "/lancador.exe") == le_arquivo(ambiente("JOGO_LANCADOR")));
    EXPECT_EQ(arquivos(dir), programa);
    EXPECT_TRUE(fs::is_directory(daqui(pasta_do_jogador()) + "/Arquivos/Imagens"));
    EXPECT_EQ(arquivos(daqui(pasta_do_jogador())), std::set<std::string>{})
        << "the player's folder holds the player's pictures alone";
    // Where HOW-TO-PLAY.txt sends the player.
    std::string appdata;
    ASSERT_EQ(roda_no_wine("cmd /c echo %APPDATA%", &appdata), 0) << appdata;
    appdata.erase(appdata.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(appdata + "\\Jogo", pasta_do_jogador());
    EXPECT_NE(le_arquivo(dir + "/HOW-TO-PLAY.txt").find(R"(%APPDATA%\Jogo\Arquivos\Imagens)"),
              std::string::npos);

    std::uintmax_t bytes = 0;
    for (const std::string& relativo : arquivos(dir))
        bytes += fs::file_size(dir + "/" + relativo);
    const auto valores = chave(CHAVE);
    ASSERT_TRUE(valores) << "no key " << CHAVE;
    const std::string desinstalador = "\"" + pasta_instalada() + "\\uninstall.exe\"";
    const std::map<std::string, std::string> esperados{
        {"DisplayName", "Jogo"},
        {"DisplayVersion", JOGO_VERSAO},
        {"Publisher", licenca().autor},
        {"DisplayIcon", pasta_instalada() + "\\jogo.exe"},
        {"InstallLocation", pasta_instalada()},
        {"UninstallString", desinstalador},
        {"QuietUninstallString", desinstalador + " /S"},
        {"NoModify", "0x1"},
        {"NoRepair", "0x1"},
    };
    for (const auto& [nome, valor] : esperados) {
        const auto achado = valores->find(nome);
        EXPECT_TRUE(achado != valores->end() && achado->second == valor)
            << nome << ": expected " << valor << ", found "
            << (achado == valores->end() ? "nothing" : achado->second);
    }
    // In KiB; each file rounds on its own.
    ASSERT_TRUE(valores->count("EstimatedSize"));
    const long kib = std::stol(valores->at("EstimatedSize"), nullptr, 16);
    EXPECT_NEAR(kib, static_cast<long>(bytes / 1024), 8) << bytes << " bytes installed";

    EXPECT_FALSE(chave("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                       "invalid.jogo.jogo"))
        << "registered for every user";
}

// The Start menu's folder for the game: the game itself, through its launcher; the how-to-play
// text; and the folder for the player's pictures. The single shortcut of earlier versions is gone.
TEST_F(Instalador, MenuIniciarTemOJogoComoJogarEAsImagens) {
    const std::map<std::string, std::string> alvos{
        {"Jogo.lnk", pasta_instalada() + "\\lancador.exe"},
        {"How to play.lnk", pasta_instalada() + "\\HOW-TO-PLAY.txt"},
        {"Your pictures.lnk", pasta_do_jogador() + "\\Arquivos\\Imagens"},
    };
    std::set<std::string> nomes;
    for (const auto& [nome, alvo] : alvos)
        nomes.insert(nome);
    EXPECT_EQ(arquivos(menu()), nomes);
    for (const auto& [nome, alvo] : alvos) {
        const std::optional<Atalho> a = le_atalho(le_arquivo(menu() + "/" + nome));
        EXPECT_TRUE(a && a->alvo == alvo) << nome << ": not a shortcut to " << alvo;
    }
    EXPECT_FALSE(fs::exists(menu() + ".lnk"));
}

// The game as its Start-menu entry starts it: each picture is the player's when the player's
// folder holds one (in whatever letter case, as Windows finds it), and the game's own otherwise,
// from the install folder; so a player's picture deleted gives the game's back. Started in the
// install folder, jogo.exe plays the game's own too. Each ends with 0 on Escape, and the
// launcher leaves nothing behind.
TEST_F(Instalador, JogoDoMenuUsaAsImagensDoJogadorOuAsDoJogo) {
    const std::optional<Atalho> a = le_atalho(le_arquivo(atalho()));
    ASSERT_TRUE(a) << "no shortcut, or not one Windows wrote: " << atalho();
    const std::string proprias = daqui(pasta_do_jogador()) + "/Arquivos/Imagens/";
    const std::string do_jogo = daqui(pasta_instalada()) + "/Arquivos/Imagens/";
    struct Caso {
        const char* nome;
        std::map<std::string, Imagem> do_jogador; // by file name, in the player's folder
        bool direto;                              // jogo.exe itself, in the install folder
        std::string um, dois;                     // the pictures it must show
    };
    const Caso casos[] = {
        {"the player's second",
         {{"Objeto2.bmp", Imagem::DoJogadorB}},
         false,
         do_jogo + "Objeto1.bmp",
         proprias + "Objeto2.bmp"},
        {"the player's second deleted",
         {},
         false,
         do_jogo + "Objeto1.bmp",
         do_jogo + "Objeto2.bmp"},
        {"the player's first, in small letters",
         {{"objeto1.bmp", Imagem::DoJogadorA}},
         false,
         proprias + "objeto1.bmp",
         do_jogo + "Objeto2.bmp"},
        {"jogo.exe in the install folder",
         {{"Objeto2.bmp", Imagem::DoJogadorB}},
         true,
         do_jogo + "Objeto1.bmp",
         do_jogo + "Objeto2.bmp"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(proprias);
        fs::create_directories(proprias);
        for (const auto& [nome, imagem] : c.do_jogador)
            std::ofstream(proprias + nome, std::ios::binary) << *bytes(imagem, "Objeto1.bmp");
        {
            // As Windows starts a shortcut's program: in the shortcut's working folder.
            Partida p(no_prefixo(c.direto ? pasta_instalada() : a->pasta));
            if (!c.direto)
                p.executa(daqui(a->alvo));
            p.inicia();
            ASSERT_TRUE(p.acha_janela(PRAZO_WINE)) << p.relato();
            EXPECT_TRUE(mostra(p, c.um, c.dois, PRAZO_WINE)) << p.relato();
            termina(p, PRAZO_WINE);
        }
        encerra_wine(prefixo());
        EXPECT_EQ(restos(), std::set<std::string>{}) << "left in " << temporarios();
    }
    fs::remove_all(proprias);
    fs::create_directories(proprias);
}

// What the player is told through the launcher: a refused picture of the player's is named as the
// player's own file, not as what the launcher handed the game; a picture named as Explorer's hidden
// extensions make it, and no picture of that name, is named with the name it must have. Each in a
// message box, then 255; the player's file as it was, and nothing left behind.
TEST_F(Instalador, JogoDoMenuNomeiaOArquivoDoJogador) {
    const std::optional<Atalho> a = le_atalho(le_arquivo(atalho()));
    ASSERT_TRUE(a) << "no shortcut, or not one Windows wrote: " << atalho();
    const std::string proprias = daqui(pasta_do_jogador()) + "/Arquivos/Imagens/";
    const std::string imagens = pasta_do_jogador() + R"(\Arquivos\Imagens\)";
    struct Caso {
        const char* nome;
        const char* arquivo; // the player's, holding `conteudo`
        std::string conteudo;
        const char* classe;             // of the program that says it
        std::vector<std::string> ditos; // in its message box
    };
    const Caso casos[] = {
        {"a text as the second",
         "Objeto2.bmp",
         "just some text\r\n",
         "jogo.exe",
         {imagens + "Objeto2.bmp", "not a BMP"}},
        {"a PNG's name under a hidden extension",
         "Objeto1.bmp.png",
         bmp_personagem(false),
         "lancador.exe",
         {"There is no Objeto1.bmp in your pictures folder \"" +
          imagens.substr(0, imagens.size() - 1) + R"(", but there is "Objeto1.bmp.png")"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(proprias);
        fs::create_directories(proprias);
        std::ofstream(proprias + c.arquivo, std::ios::binary) << c.conteudo;
        {
            Partida::Opcoes o = no_prefixo(a->pasta);
            o.executavel = daqui(a->alvo);
            o.classe = c.classe;
            Partida p(o);
            p.inicia();
            ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
            EXPECT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
            const std::string texto = caixas(p.saida());
            for (const std::string& dito : c.ditos)
                EXPECT_NE(texto.find(como_no_rastro(dito)), std::string::npos)
                    << dito << " not in: " << texto;
            EXPECT_EQ(texto.find("Temp"), std::string::npos) << texto;
        }
        encerra_wine(prefixo());
        EXPECT_TRUE(le_arquivo(proprias + c.arquivo) == c.conteudo) << "the player's file changed";
        EXPECT_EQ(restos(), std::set<std::string>{}) << "left in " << temporarios();
    }
    fs::remove_all(proprias);
    fs::create_directories(proprias);
}

// What one of the game's picture files holds, in the install folder (where versions before this
// layout kept them, and told the player to change them) or in the player's folder.
struct Reinstalacao {
    const char* caso;
    Imagem antiga, do_jogador;               // before
    Imagem do_jogador_depois, antiga_depois; // after
};

// Reinstalling never puts the game's picture over the player's, wherever the player's is; an
// upgrade from the oldest layout brings the player's picture from the install folder to the
// player's folder; a copy of the game's own that an earlier version put in the player's folder
// goes; a picture of the player's is lost nowhere; and the game's own are in the install folder,
// unless a picture of the player's was kept there. Two cases an install, one for each picture.
TEST_F(Instalador, ReinstalarGuardaAsImagensDoJogador) {
    constexpr Imagem nada = Imagem::Nenhuma, jogo = Imagem::DoJogo, a = Imagem::DoJogadorA,
                     b = Imagem::DoJogadorB;
    const Reinstalacao casos[] = {
        {"an upgrade: the player's, from the install folder", a, nada, a, jogo},
        {"the game's own beside the player's", jogo, b, b, jogo},
        {"the player's over the game's own", a, jogo, a, jogo},
        {"a reinstall: the player's", nada, b, b, jogo},
        {"the player's in both", a, b, b, a},
        {"none left, or the game's own", nada, jogo, nada, jogo},
    };
    const std::string antigas = daqui(pasta_instalada()) + "/Arquivos/Imagens/";
    const std::string do_jogador = daqui(pasta_do_jogador()) + "/Arquivos/Imagens/";
    const char* const nomes[] = {"Objeto1.bmp", "Objeto2.bmp"};
    for (std::size_t i = 0; i + 1 < std::size(casos); i += 2) {
        for (std::size_t k = 0; k < 2; ++k) {
            poe(antigas + nomes[k], casos[i + k].antiga);
            poe(do_jogador + nomes[k], casos[i + k].do_jogador);
        }
        std::string saida;
        ASSERT_TRUE(instala(&saida)) << saida;
        for (std::size_t k = 0; k < 2; ++k) {
            const Reinstalacao& c = casos[i + k];
            SCOPED_TRACE(std::string(nomes[k]) + ", " + c.caso);
            EXPECT_EQ(qual(do_jogador + nomes[k], nomes[k]), descreve(c.do_jogador_depois))
                << "in the player's folder";
            EXPECT_EQ(qual(antigas + nomes[k], nomes[k]), descreve(c.antiga_depois))
                << "in the install folder";
        }
    }
}

// Installed again as a player installs it, in a window, with Return on each page: its last page
// says where the player's pictures go. Wine's trace of each window made holds the page's text.
TEST_F(Instalador, UltimaPaginaDizOndeVaoAsImagens) {
    Partida::Opcoes o = no_wine(prefixo(), "", false);
    o.executavel = ambiente("JOGO_INSTALADOR");
    o.classe = fs::path(o.executavel).filename().string();
    o.env["WINEDEBUG"] = "-all,trace+win";
    std::string texto;
    {
        Partida p(o);
        p.inicia();
        ASSERT_TRUE(p.fecha_caixa_de_mensagem(std::chrono::minutes(3)))
            << "the installer's window did not close; " << p.relato().substr(0, 2000);
        EXPECT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 0));
        texto = p.saida();
    }
    encerra_wine(prefixo());
    const std::string dito =
        "Your own pictures go in this folder: " + pasta_do_jogador() + "\\Arquivos\\Imagens";
    EXPECT_NE(texto.find(como_no_rastro(dito)), std::string::npos)
        << dito << " not in the installer's windows";
}

// Last: the uninstaller, run as "Apps & features" runs it for a silent uninstall. It leaves the
// pictures the player changed, wherever they are, and nothing else: the game's own go, wherever
// they are, and so do the folders left empty.
TEST_F(Instalador, DesinstalacaoSilenciosaSoDeixaAsImagensDoJogador) {
    const std::string antigas = daqui(pasta_instalada()) + "/Arquivos/Imagens/";
    const std::string do_jogador = daqui(pasta_do_jogador()) + "/Arquivos/Imagens/";
    poe(do_jogador + "Objeto1.bmp", Imagem::DoJogadorB);
    poe(do_jogador + "Objeto2.bmp", Imagem::DoJogo);
    poe(antigas + "Objeto1.bmp", Imagem::DoJogadorA);
    poe(antigas + "Objeto2.bmp", Imagem::DoJogo);

    std::string saida;
    EXPECT_EQ(roda_no_wine(aspas(daqui(pasta_instalada() + "\\uninstall.exe")) + " /S", &saida), 0)
        << saida;
    EXPECT_EQ(arquivos(daqui(pasta_instalada())), std::set<std::string>{IMAGEM_UM});
    EXPECT_EQ(qual(antigas + "Objeto1.bmp", "Objeto1.bmp"), descreve(Imagem::DoJogadorA));
    EXPECT_EQ(arquivos(daqui(pasta_do_jogador())), std::set<std::string>{IMAGEM_UM});
    EXPECT_EQ(qual(do_jogador + "Objeto1.bmp", "Objeto1.bmp"), descreve(Imagem::DoJogadorB));
    EXPECT_FALSE(fs::exists(menu())) << "the Start menu's entries are still there";
    EXPECT_FALSE(chave(CHAVE)) << "the uninstall key is still there";

    // With the player's pictures gone too, nothing at all is left.
    poe(antigas + "Objeto1.bmp", Imagem::DoJogo);
    poe(do_jogador + "Objeto1.bmp", Imagem::DoJogo);
    ASSERT_TRUE(instala(&saida)) << saida;
    EXPECT_EQ(roda_no_wine(aspas(daqui(pasta_instalada() + "\\uninstall.exe")) + " /S", &saida), 0)
        << saida;
    EXPECT_FALSE(fs::exists(daqui(pasta_instalada()))) << "the install folder is still there";
    EXPECT_FALSE(fs::exists(daqui(pasta_do_jogador()))) << "the player's folder is still there";
}

} // namespace
