// The Windows build under Wine, in a private Xvfb, driven by real key events and read back by its
// pixels, as the Linux build is; its resources; and its installer, in a Wine prefix made for it
// alone. Run by tools/windows.sh --test, not by ctest: it needs JOGO_WINDOWS_ZIP (the zip to
// unpack and play), JOGO_INSTALADOR (the installer), JOGO_SEM_TECLADO (a build whose keyboard
// cannot be installed) and WINEPREFIX (a Wine prefix already made), and fails, naming them, when
// they are not set.
#include <gtest/gtest.h>

#include "Bmp.h"
#include "Comando.h"
#include "Partida.h"
#include "Roteiros.h"

#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#ifndef JOGO_VERSAO
#error "JOGO_VERSAO must give the project's version"
#endif

namespace {

// Wine takes a second or two to open a window.
constexpr std::chrono::seconds PRAZO_WINE{60};
const std::string WINE64 = "/usr/lib/wine/wine64";
const std::string WINESERVER = "/usr/lib/wine/wineserver";
// No Mono or Gecko to install, and no menu entries made in the home directory for shortcuts.
const std::string SEM_EXTRAS = "mscoree,mshtml=;winemenubuilder.exe=d";

std::string ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

// The settings a test needs from tools/windows.sh, or why it cannot run: without them it would
// prove nothing, so it fails rather than skip.
std::string faltam(std::initializer_list<const char*> nomes) {
    std::string lista;
    for (const char* nome : nomes)
        if (ambiente(nome).empty())
            lista += (lista.empty() ? "" : ", ") + std::string(nome);
    return lista.empty() ? "" : "not set: " + lista + " (tools/windows.sh --test sets them)";
}

// The texts of the message boxes the game showed, from Wine's trace, with their line breaks
// (written out as \n) back to spaces.
std::string caixas(const std::string& saida) {
    std::string texto;
    for (std::size_t i = 0; i < saida.size(); ++i) {
        if (saida.compare(i, 2, "\\n") == 0) {
            texto += ' ';
            ++i;
        } else
            texto += saida[i];
    }
    return texto;
}

// What LICENSE says: its first line names the licence, and one line says whose copyright it is.
struct Licenca {
    std::string nome, copyright, autor;
};
Licenca licenca() {
    std::ifstream f(std::string(JOGO_FONTES) + "/LICENSE");
    Licenca l;
    std::getline(f, l.nome);
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind("Copyright (c) ", 0) == 0) {
            l.copyright = linha;
            l.autor = linha.substr(linha.find(' ', 14) + 1); // after the year
        }
    return l;
}

std::uint32_t le32(const std::string& d, std::size_t i) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(d.at(i + k));
    return v;
}
std::uint16_t le16(const std::string& d, std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d.at(i)) |
                                      static_cast<unsigned char>(d.at(i + 1)) << 8);
}
// `n` UTF-16 code units from `i`; the texts here are all ASCII.
std::string utf16(const std::string& d, std::size_t i, std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t c = le16(d, i + 2 * k);
        s += c < 128 ? static_cast<char>(c) : '?';
    }
    return s;
}

class Wine : public testing::Test {
protected:
    void SetUp() override {
        const std::string problema = faltam({"JOGO_WINDOWS_ZIP", "JOGO_SEM_TECLADO", "WINEPREFIX"});
        if (!problema.empty())
            FAIL() << problema;
    }
    // Each run leaves Wine's server behind; the next must not meet it.
    void TearDown() override {
        if (ambiente("WINEPREFIX").empty())
            return;
        const std::string servidor =
            "WINEPREFIX=" + aspas(ambiente("WINEPREFIX")) + " " + WINESERVER;
        roda(servidor + " -k; " + servidor + " -w");
    }

    // The game from the zip, unpacked into the scratch directory. With `fixtures` it is started
    // in the scratch directory, where the fixtures are, while its own pictures sit beside it in
    // Jogo/: it must read them from the folder it starts in. Without, it is started in its own
    // folder, as a double-click in Explorer starts it.
    static Partida::Opcoes opcoes(bool fixtures) {
        Partida::Opcoes o = opcoes_do_jogo(fixtures);
        o.classe = "jogo.exe";
        o.prefixo = {WINE64};
        if (!fixtures)
            o.prefixo = {"/bin/sh", "-c", "cd Jogo && exec " + WINE64 + " \"$0\""};
        // trace+msgbox: Wine writes each message box's text to standard error.
        o.env = {{"WINEPREFIX", ambiente("WINEPREFIX")},
                 {"WINEDLLOVERRIDES", SEM_EXTRAS},
                 {"WINEDEBUG", "-all,trace+msgbox"},
                 {"PATH", "/usr/bin:/bin"}};
        return o;
    }
    static void desempacota(Partida& p) {
        std::string saida;
        ASSERT_EQ(roda("cd " + aspas(p.pasta().caminho()) + " && unzip -q " +
                           aspas(ambiente("JOGO_WINDOWS_ZIP")),
                       &saida),
                  0)
            << saida;
        p.executa(p.pasta().caminho() + "/Jogo/jogo.exe");
    }
};

// One folder, so that unpacking into Downloads scatters nothing; texts Notepad opens; and the
// game, started in that folder, finds its own pictures there.
TEST_F(Wine, DoZipDescompactadoAbreComOsDoisEEscapeTerminaComZero) {
    std::string lista;
    ASSERT_EQ(roda("unzip -Z1 " + aspas(ambiente("JOGO_WINDOWS_ZIP")), &lista), 0) << lista;
    std::istringstream entradas(lista);
    for (std::string entrada; std::getline(entradas, entrada);)
        EXPECT_EQ(entrada.rfind("Jogo/", 0), 0u) << entrada << " is outside the Jogo folder";

    Partida p(opcoes(false));
    ASSERT_NO_FATAL_FAILURE(desempacota(p));
    const std::string jogo = p.pasta().caminho() + "/Jogo/";
    for (const char* arquivo : {"jogo.exe", "LICENSE.txt", "HOW-TO-PLAY.txt",
                                "Arquivos/Imagens/Objeto1.bmp", "Arquivos/Imagens/Objeto2.bmp"})
        EXPECT_TRUE(fs::exists(jogo + arquivo)) << arquivo;
    std::string licenca_crlf;
    for (char c : le_arquivo(std::string(JOGO_FONTES) + "/LICENSE"))
        licenca_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(le_arquivo(jogo + "LICENSE.txt"), licenca_crlf) << "LICENSE, with Windows line ends";
    EXPECT_NE(le_arquivo(jogo + "HOW-TO-PLAY.txt").find("\r\n"), std::string::npos);

    p.inicia();
    ASSERT_TRUE(p.acha_janela(PRAZO_WINE)) << p.relato();
    EXPECT_TRUE(mostra_os_dois(p, jogo, PRAZO_WINE)) << p.relato();
    termina(p, PRAZO_WINE);
}

TEST_F(Wine, CadaJogadorSoComSuasTeclas) {
    Partida p(opcoes(true));
    ASSERT_NO_FATAL_FAILURE(desempacota(p));
    ASSERT_NO_FATAL_FAILURE(comeca(p, PRAZO_WINE));
    cada_jogador_so_com_suas_teclas(p);
    termina(p, PRAZO_WINE);
}

// A picture it refuses: the message box names the file and says why; dismissed, status 255.
struct Recusa {
    const char* nome;
    const char* arquivo;
    const char* motivo;
    void (*prepara)(const std::string& caminho);
};
void PrintTo(const Recusa& r, std::ostream* os) {
    *os << r.nome;
}

// Malformed: a run of 255 pixels in a picture 5 wide, which the reader would write past it.
void grava_corrida_fora_da_imagem(const std::string& caminho) {
    std::ofstream(caminho, std::ios::binary) << monta(rle(8, std::string("\xff\x07\x00\x01", 4)));
}

const Recusa recusas[] = {
    {"faltando", "Objeto2.bmp", "No such file or directory",
     [](const std::string& caminho) { fs::remove(caminho); }},
    // Over 2 GiB: the size must be read in 64 bits on Windows too.
    {"pixels_alem_de_2_GiB", "Objeto1.bmp", "larger than 64 MiB", grava_alem_de_2gib},
    {"corrida_fora_da_imagem", "Objeto2.bmp", "reach outside the picture",
     grava_corrida_fora_da_imagem},
};

class WineRecusa : public Wine, public testing::WithParamInterface<Recusa> {};

TEST_P(WineRecusa, CaixaDeMensagemDizPorQueESai255) {
    const Recusa& r = GetParam();
    Partida p(opcoes(true));
    ASSERT_NO_FATAL_FAILURE(desempacota(p));
    r.prepara(p.pasta().caminho() + "/Arquivos/Imagens/" + r.arquivo);
    p.inicia();
    ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
    EXPECT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
    const std::string saida = caixas(p.saida());
    EXPECT_NE(saida.find(r.arquivo), std::string::npos) << saida;
    EXPECT_NE(saida.find(r.motivo), std::string::npos) << saida;
}

INSTANTIATE_TEST_SUITE_P(Imagens, WineRecusa, testing::ValuesIn(recusas),
                         [](const testing::TestParamInfo<Recusa>& info) {
                             return std::string(info.param.nome);
                         });

// Giving up inside start-up, after the message box, hung in the library's shutdown until it was
// patched (its window thread, repainting, and the main thread deadlocked on the graphics lock).
// Twenty times in a row, none may.
TEST_F(Wine, SemTecladoDesisteSemTravarVinteVezes) {
    for (int vez = 1; vez <= 20; ++vez) {
        SCOPED_TRACE("run " + std::to_string(vez));
        {
            Partida::Opcoes o = opcoes(true); // started where it is, by its full path
            o.arquivos.clear();
            o.executavel = ambiente("JOGO_SEM_TECLADO");
            o.classe = fs::path(o.executavel).filename().string(); // Wine's class: the .exe's name
            Partida p(o);
            p.inicia();
            ASSERT_TRUE(p.fecha_caixa_de_mensagem(PRAZO_WINE)) << "no message box; " << p.relato();
            ASSERT_TRUE(saiu_com(p.jogo().espera_fim(PRAZO_WINE), 255)) << p.relato();
            EXPECT_NE(caixas(p.saida()).find("Could not install the keyboard"), std::string::npos)
                << p.saida();
        }
        TearDown();
    }
}

// What a Windows program carries for Explorer and for Windows itself, read with wrestool.
struct Programa {
    const char* nome;
    // Where it is, once the zip (unpacked into `pasta`) and the installer are at hand.
    std::string (*caminho)(const std::string& pasta);
};
void PrintTo(const Programa& p, std::ostream* os) {
    *os << p.nome;
}

class Recursos : public testing::TestWithParam<Programa> {
protected:
    void SetUp() override {
        const std::string problema = faltam({"JOGO_WINDOWS_ZIP", "JOGO_INSTALADOR"});
        if (!problema.empty())
            FAIL() << problema;
        std::string saida;
        ASSERT_EQ(roda("cd " + aspas(pasta.caminho()) + " && unzip -q " +
                           aspas(ambiente("JOGO_WINDOWS_ZIP")) + " Jogo/jogo.exe",
                       &saida),
                  0)
            << saida;
        programa = GetParam().caminho(pasta.caminho());
    }
    // The resource of `tipo`, as wrestool gives it (--raw: its bytes as stored).
    std::string recurso(const std::string& tipo, bool cru = true) {
        const std::string destino = pasta.caminho() + "/recurso";
        fs::remove(destino);
        std::string saida;
        EXPECT_EQ(roda("wrestool -x " + std::string(cru ? "--raw " : "") + "--type=" + tipo +
                           " -o " + aspas(destino) + " " + aspas(programa),
                       &saida),
                  0)
            << saida;
        return le_arquivo(destino);
    }
    Pasta pasta;
    std::string programa;
};

// Its icons: the project's own drawing at 16, 32 and 48 pixels as 32-bit bitmaps with alpha,
// which every Windows reads, and the 256-pixel PNG as it was drawn.
TEST_P(Recursos, IconeDe16a256Pixels) {
    const std::string ico = recurso("14", false); // the icon group, written out as a .ico
    ASSERT_GE(ico.size(), 6u) << "no icon";
    std::map<int, std::string> imagens;
    for (int i = 0; i < le16(ico, 4); ++i) {
        const std::size_t entrada = 6 + 16 * static_cast<std::size_t>(i);
        const int lado = static_cast<unsigned char>(ico.at(entrada));
        imagens[lado ? lado : 256] = ico.substr(le32(ico, entrada + 12), le32(ico, entrada + 8));
    }
    std::vector<int> lados;
    lados.reserve(imagens.size());
    for (const auto& [lado, dados] : imagens)
        lados.push_back(lado);
    EXPECT_EQ(lados, (std::vector<int>{16, 32, 48, 256}));
    for (int lado : {16, 32, 48})
        if (imagens.count(lado)) {
            const std::string& dib = imagens[lado];
            ASSERT_GE(dib.size(), 40u);
            EXPECT_EQ(le32(dib, 4), static_cast<std::uint32_t>(lado)) << lado;
            EXPECT_EQ(le16(dib, 14), 32) << lado << " px: bits per pixel";
        }
    EXPECT_EQ(imagens[256], le_arquivo(std::string(JOGO_FONTES) + "/instalacao/icones/256.png"))
        << "the 256-pixel icon is not the project's drawing";
}

// The version information Properties shows: the project's version, name and copyright.
TEST_P(Recursos, VersaoNomeECopyright) {
    const std::string v = recurso("16");
    // VS_VERSIONINFO: nested blocks of length, value length, type, key, then value and children,
    // each at a 4-byte boundary. Its own value is the fixed part; texts are the leaves.
    std::map<std::string, std::string> textos;
    std::string fixo;
    std::function<void(std::size_t, std::size_t)> bloco = [&](std::size_t i, std::size_t fim) {
        while (i + 6 < fim) {
            const std::size_t tamanho = le16(v, i), valor = le16(v, i + 2);
            if (tamanho == 0)
                return;
            const bool texto = le16(v, i + 4) == 1;
            std::size_t k = i + 6, n = 0;
            while (le16(v, k + 2 * n) != 0)
                ++n;
            const std::string chave = utf16(v, k, n);
            const std::size_t inicio = (k + 2 * n + 2 + 3) / 4 * 4;
            const std::size_t bytes = texto ? 2 * valor : valor;
            if (chave == "VS_VERSION_INFO")
                fixo = v.substr(inicio, bytes);
            else if (texto && valor > 0)
                textos[chave] = utf16(v, inicio, valor - 1); // without its terminating 0
            bloco((inicio + bytes + 3) / 4 * 4, i + tamanho);
            i = (i + tamanho + 3) / 4 * 4;
        }
    };
    ASSERT_NO_THROW(bloco(0, v.size())) << "a malformed version resource";
    ASSERT_EQ(fixo.size(), 52u) << "no fixed file information";
    EXPECT_EQ(le32(fixo, 0), 0xfeef04bdu);
    std::ostringstream numeros;
    numeros << (le32(fixo, 16) >> 16) << "." << (le32(fixo, 16) & 0xffff) << "."
            << (le32(fixo, 20) >> 16);
    EXPECT_EQ(numeros.str(), JOGO_VERSAO) << "the product version's numbers";

    const Licenca l = licenca();
    EXPECT_EQ(textos["ProductName"], "Jogo");
    EXPECT_EQ(textos["ProductVersion"], JOGO_VERSAO);
    EXPECT_EQ(textos["FileVersion"], JOGO_VERSAO);
    EXPECT_EQ(textos["CompanyName"], l.autor);
    EXPECT_EQ(textos["LegalCopyright"], l.copyright + ". " + l.nome + ".");
}

// The manifest: well-formed (Windows refuses to start a program whose manifest is not, where Wine
// may not), no elevation asked for, and every Windows from Vista to 11 named as supported.
TEST_P(Recursos, ManifestoSemElevacaoComOsWindowsSuportados) {
    const std::string manifesto = pasta.caminho() + "/manifesto.xml";
    std::ofstream(manifesto, std::ios::binary) << recurso("24");
    std::string saida;
    ASSERT_EQ(roda("xmllint --noout " + aspas(manifesto), &saida), 0) << saida;
    auto consulta = [&](const std::string& xpath) {
        std::string r;
        roda("xmllint --xpath " + aspas(xpath) + " " + aspas(manifesto), &r);
        return r.substr(0, r.find_last_not_of('\n') + 1);
    };
    EXPECT_EQ(consulta("string(//*[local-name()='requestedExecutionLevel']/@level)"), "asInvoker");
    for (const char* id : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) // 10 and 11
        EXPECT_EQ(consulta("count(//*[local-name()='supportedOS'][@Id='" + std::string(id) + "'])"),
                  "1")
            << id;
}

const Programa programas[] = {
    {"jogo", [](const std::string& pasta) { return pasta + "/Jogo/jogo.exe"; }},
    {"instalador", [](const std::string&) { return ambiente("JOGO_INSTALADOR"); }},
};
INSTANTIATE_TEST_SUITE_P(Windows, Recursos, testing::ValuesIn(programas),
                         [](const testing::TestParamInfo<Programa>& info) {
                             return std::string(info.param.nome);
                         });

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

// The installer, silent, in a Wine prefix made for it alone: what it installs and registers, the
// shortcut it makes and the game started as that shortcut says, and an uninstall that leaves
// nothing. The suite installs once; its last test uninstalls.
class Instalador : public testing::Test {
protected:
    static constexpr const char* CHAVE =
        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\invalid.jogo.jogo)";

    static void SetUpTestSuite() {
        problema = faltam({"JOGO_WINDOWS_ZIP", "JOGO_INSTALADOR"});
        if (!problema.empty())
            return;
        casa = std::make_unique<Pasta>();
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
        if (roda_no_wine(aspas(ambiente("JOGO_INSTALADOR")) + " /S", &saida) != 0)
            problema = "the silent install failed: " + saida;
    }
    static void TearDownTestSuite() {
        if (casa)
            encerra_wine();
        casa.reset();
    }
    static void encerra_wine() {
        const std::string servidor =
            "WINEPREFIX=" + aspas(casa->caminho() + "/prefixo") + " " + WINESERVER;
        roda(servidor + " -k; " + servidor + " -w");
    }
    void SetUp() override {
        if (!problema.empty())
            FAIL() << problema;
    }

    // Runs a Windows command under Wine in the suite's prefix, with no display and a home of its
    // own, and waits for every process it started (an uninstaller runs on from a copy of itself).
    static int roda_no_wine(const std::string& comando, std::string* saida = nullptr) {
        const std::string env = "env -u DISPLAY HOME=" + aspas(casa->caminho()) +
                                " WINEPREFIX=" + aspas(casa->caminho() + "/prefixo") +
                                " WINEDLLOVERRIDES=" + aspas(SEM_EXTRAS) + " WINEDEBUG=-all ";
        const int status = roda(env + "timeout 300 " + WINE64 + " " + comando, saida);
        roda(env + "timeout 120 " + WINESERVER + " -w");
        return status;
    }
    // A Windows path of the prefix, on this side.
    static std::string daqui(std::string caminho) {
        for (char& c : caminho)
            if (c == '\\')
                c = '/';
        return casa->caminho() + "/prefixo/drive_c" + caminho.substr(2);
    }
    static std::string pasta_instalada() {
        return R"(C:\users\)" + usuario + R"(\AppData\Local\Programs\Jogo)";
    }
    static std::string atalho() {
        return daqui(R"(C:\users\)" + usuario +
                     R"(\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Jogo.lnk)");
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

    static inline std::string problema, usuario;
    static inline std::unique_ptr<Pasta> casa; // the prefix and Wine's home directory
};

// The files the zip holds, each as it is there, and the uninstaller; the key "Apps & features"
// reads, for this user only.
TEST_F(Instalador, SilenciosoInstalaOsArquivosEAChave) {
    const std::string dir = daqui(pasta_instalada());
    Pasta zip;
    std::string saida;
    ASSERT_EQ(
        roda("cd " + aspas(zip.caminho()) + " && unzip -q " + aspas(ambiente("JOGO_WINDOWS_ZIP")),
             &saida),
        0)
        << saida;
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(zip.caminho() + "/Jogo"))
        if (e.is_regular_file()) {
            const std::string relativo = fs::relative(e.path(), zip.caminho() + "/Jogo").string();
            EXPECT_EQ(le_arquivo(dir + "/" + relativo), le_arquivo(e.path().string()))
                << relativo << " is not installed as the zip holds it";
        }
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) {
            bytes += e.file_size();
            const std::string relativo = fs::relative(e.path(), dir).string();
            EXPECT_TRUE(relativo == "uninstall.exe" ||
                        fs::exists(zip.caminho() + "/Jogo/" + relativo))
                << relativo << " is installed but is not in the zip";
        }
    EXPECT_TRUE(fs::exists(dir + "/uninstall.exe"));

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

// The Start-menu shortcut names jogo.exe and starts it in the install folder, where its
// pictures are: started so, the game shows both and ends with 0 on Escape.
TEST_F(Instalador, AtalhoAbreOJogoNaPastaInstalada) {
    const std::optional<Atalho> a = le_atalho(le_arquivo(atalho()));
    ASSERT_TRUE(a) << "no shortcut, or not one Windows wrote: " << atalho();
    EXPECT_EQ(a->alvo, pasta_instalada() + "\\jogo.exe");
    ASSERT_EQ(a->pasta, pasta_instalada()) << "the shortcut's working folder";

    // As Windows starts a shortcut's program: in the shortcut's working folder. The scratch
    // directory, where the test starts, has no pictures.
    Partida::Opcoes o = opcoes_do_jogo(false);
    o.classe = "jogo.exe";
    o.prefixo = {"/bin/sh", "-c",
                 "cd " + aspas(daqui(a->pasta)) + " && exec " + WINE64 + " \"$0\""};
    o.executavel = daqui(a->alvo);
    o.env = {{"WINEPREFIX", casa->caminho() + "/prefixo"},
             {"WINEDLLOVERRIDES", SEM_EXTRAS},
             {"WINEDEBUG", "-all"},
             {"PATH", "/usr/bin:/bin"}};
    {
        Partida p(o);
        p.inicia();
        ASSERT_TRUE(p.acha_janela(PRAZO_WINE)) << p.relato();
        EXPECT_TRUE(mostra_os_dois(p, daqui(pasta_instalada()), PRAZO_WINE)) << p.relato();
        termina(p, PRAZO_WINE);
    }
    encerra_wine();
}

// Last: the uninstaller, run as "Apps & features" runs it for a silent uninstall.
TEST_F(Instalador, DesinstalacaoSilenciosaNaoDeixaNada) {
    std::string saida;
    EXPECT_EQ(roda_no_wine(aspas(daqui(pasta_instalada() + "\\uninstall.exe")) + " /S", &saida), 0)
        << saida;
    EXPECT_FALSE(fs::exists(daqui(pasta_instalada()))) << "the install folder is still there";
    EXPECT_FALSE(fs::exists(atalho())) << "the shortcut is still there";
    EXPECT_FALSE(chave(CHAVE)) << "the uninstall key is still there";
}

} // namespace
