// What the Windows build's programs, jogo.exe, the installer and the installed game's launcher,
// carry for Explorer and for Windows itself, read with wrestool: the icon, the version
// information and the manifest. Run by tools/windows.sh --test with the others of the Windows
// build; these need JOGO_WINDOWS_ZIP, JOGO_INSTALADOR and JOGO_LANCADOR, but not Wine.
#include <gtest/gtest.h>

#include "Comando.h"
#include "Partida.h"
#include "Pasta.h"
#include "Wine.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#ifndef JOGO_VERSAO
#error "JOGO_VERSAO must give the project's version"
#endif

namespace {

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
        const std::string problema =
            faltam({"JOGO_WINDOWS_ZIP", "JOGO_INSTALADOR", "JOGO_LANCADOR"});
        if (!problema.empty())
            FAIL() << problema;
        ASSERT_TRUE(desempacota_zip(pasta.caminho(), "Jogo/jogo.exe"));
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
    {"lancador", [](const std::string&) { return ambiente("JOGO_LANCADOR"); }},
};
INSTANTIATE_TEST_SUITE_P(Windows, Recursos, testing::ValuesIn(programas),
                         [](const testing::TestParamInfo<Programa>& info) {
                             return std::string(info.param.nome);
                         });

} // namespace
