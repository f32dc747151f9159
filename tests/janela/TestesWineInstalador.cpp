// The Windows build's installer, silent, in a Wine prefix made for it alone: what it installs and
// registers, the shortcut it makes and the game started as that shortcut says, the player's
// pictures through reinstalls and an upgrade from the older layout, and an uninstall that leaves
// only those. Run by tools/windows.sh --test with the others of the Windows build; these need
// JOGO_WINDOWS_ZIP and JOGO_INSTALADOR.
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

// The suite installs once, into a fresh prefix, and its tests run in order: each takes the
// installed game as the one before left it, and the last uninstalls.
class Instalador : public testing::Test {
protected:
    static constexpr const char* CHAVE =
        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\invalid.jogo.jogo)";

    static void SetUpTestSuite() {
        problema = faltam({"JOGO_WINDOWS_ZIP", "JOGO_INSTALADOR"});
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
    // The player's own, where the shortcut starts the game.
    static std::string pasta_do_jogador() {
        return R"(C:\users\)" + usuario + R"(\AppData\Roaming\Jogo)";
    }
    static std::string atalho() {
        return daqui(R"(C:\users\)" + usuario +
                     R"(\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Jogo.lnk)");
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

// The program beside its uninstaller, and the game's pictures in the player's folder, each as the
// zip holds it; the key "Apps & features" reads, for this user only.
TEST_F(Instalador, SilenciosoInstalaOsArquivosEAChave) {
    const std::string dir = daqui(pasta_instalada());
    std::set<std::string> programa{"uninstall.exe"}, imagens;
    for (const std::string& relativo : arquivos(zip->caminho() + "/Jogo")) {
        const bool imagem = relativo.rfind("Arquivos/", 0) == 0;
        (imagem ? imagens : programa).insert(relativo);
        // Compared whole, not printed: a picture's bytes would fill the log.
        EXPECT_TRUE(le_arquivo((imagem ? daqui(pasta_do_jogador()) : dir) + "/" + relativo) ==
                    le_arquivo(zip->caminho() + "/Jogo/" + relativo))
            << relativo << " is not installed as the zip holds it";
    }
    EXPECT_EQ(arquivos(dir), programa) << "the install folder holds the program alone";
    EXPECT_EQ(arquivos(daqui(pasta_do_jogador())), imagens);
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

// The Start-menu shortcut names jogo.exe and starts it in the player's folder: started so, the
// game shows the picture the player put there, and ends with 0 on Escape.
TEST_F(Instalador, AtalhoAbreOJogoComAsImagensDoJogador) {
    const std::optional<Atalho> a = le_atalho(le_arquivo(atalho()));
    ASSERT_TRUE(a) << "no shortcut, or not one Windows wrote: " << atalho();
    EXPECT_EQ(a->alvo, pasta_instalada() + "\\jogo.exe");
    ASSERT_EQ(a->pasta, pasta_do_jogador()) << "the shortcut's working folder";

    const std::string dados = daqui(pasta_do_jogador());
    poe(dados + "/" + IMAGEM_DOIS, Imagem::DoJogadorB);
    // As Windows starts a shortcut's program: in the shortcut's working folder. The scratch
    // directory, where the test starts, has no pictures.
    {
        Partida p(no_prefixo(a->pasta));
        p.executa(daqui(a->alvo));
        p.inicia();
        ASSERT_TRUE(p.acha_janela(PRAZO_WINE)) << p.relato();
        EXPECT_TRUE(mostra_os_dois(p, dados, PRAZO_WINE)) << p.relato();
        termina(p, PRAZO_WINE);
    }
    encerra_wine(prefixo());
}

// Double-clicked in the install folder, the game is started where there are no pictures: it says
// which it cannot find, and why, in a message box, and ends with 255.
TEST_F(Instalador, NaPastaInstaladaDizQueFaltaAImagem) {
    {
        Partida p(no_prefixo(pasta_instalada()));
        p.inicia();
        ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
        EXPECT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
        const std::string texto = caixas(p.saida());
        EXPECT_NE(texto.find("Objeto1.bmp"), std::string::npos) << texto;
        EXPECT_NE(texto.find("No such file or directory"), std::string::npos) << texto;
    }
    encerra_wine(prefixo());
}

// What one of the game's picture files holds, in the install folder (where versions before this
// layout kept them, and told the player to change them) or in the player's folder.
struct Reinstalacao {
    const char* caso;
    Imagem antiga, do_jogador;               // before
    Imagem do_jogador_depois, antiga_depois; // after
};

// Reinstalling never puts the game's picture over the player's, wherever the player's is; an
// upgrade from the older layout brings the player's picture to the folder the game now reads; a
// picture is lost nowhere; and the game's own fills in only where the player has none. Two cases
// an install, one for each picture.
TEST_F(Instalador, ReinstalarGuardaAsImagensDoJogador) {
    constexpr Imagem nada = Imagem::Nenhuma, jogo = Imagem::DoJogo, a = Imagem::DoJogadorA,
                     b = Imagem::DoJogadorB;
    const Reinstalacao casos[] = {
        {"an upgrade: the player's, from the install folder", a, nada, a, nada},
        {"the game's own beside the player's", jogo, b, b, nada},
        {"the player's over the game's own", a, jogo, a, nada},
        {"a reinstall: the player's", nada, b, b, nada},
        {"the player's in both", a, b, b, a},
        {"none left", nada, nada, jogo, nada},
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
    EXPECT_FALSE(fs::exists(atalho())) << "the shortcut is still there";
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
