// What the tests of the Windows build share: Wine's programs and settings, what tools/windows.sh
// hands them, the game started under Wine, and the little-endian structures of Windows files.
#ifndef WINE_H
#define WINE_H

#include <gtest/gtest.h>

#include "Comando.h"
#include "FatosDoJogo.h"
#include "Partida.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

// Wine takes a second or two to open a window.
constexpr std::chrono::seconds PRAZO_WINE{60};
inline const std::string WINE64 = "/usr/lib/wine/wine64";
inline const std::string WINESERVER = "/usr/lib/wine/wineserver";
// No Mono or Gecko to install, and no menu entries made in the home directory for shortcuts.
inline const std::string SEM_EXTRAS = "mscoree,mshtml=;winemenubuilder.exe=d";

inline std::string ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

// The settings a test needs from tools/windows.sh, or why it cannot run: without them it would
// prove nothing, so it fails rather than skip.
inline std::string faltam(std::initializer_list<const char*> nomes) {
    std::string lista;
    for (const char* nome : nomes)
        if (ambiente(nome).empty())
            lista += (lista.empty() ? "" : ", ") + std::string(nome);
    return lista.empty() ? "" : "not set: " + lista + " (tools/windows.sh --test sets them)";
}

// Unpacks the zip tools/windows.sh built (or only `membro` of it) into `pasta`.
inline ::testing::AssertionResult desempacota_zip(const std::string& pasta,
                                                  const std::string& membro = "") {
    std::string saida;
    if (roda("cd " + aspas(pasta) + " && unzip -q " + aspas(ambiente("JOGO_WINDOWS_ZIP")) +
                 (membro.empty() ? "" : " " + aspas(membro)),
             &saida) != 0)
        return ::testing::AssertionFailure() << "unzip failed: " << saida;
    return ::testing::AssertionSuccess();
}

// Each run leaves Wine's server behind; the next must not meet it.
inline void encerra_wine(const std::string& prefixo) {
    const std::string servidor = "WINEPREFIX=" + aspas(prefixo) + " " + WINESERVER;
    roda(servidor + " -k; " + servidor + " -w");
}

// The game under Wine in the prefix `prefixo`, started in `pasta` (a path, or one relative to
// the scratch directory; empty: the scratch directory itself), as a double-click in Explorer or
// a shortcut starts it there. Wine writes each message box's text to standard error.
inline Partida::Opcoes no_wine(const std::string& prefixo, const std::string& pasta,
                               bool fixtures) {
    Partida::Opcoes o = opcoes_do_jogo(fixtures);
    o.classe = "jogo.exe";
    o.prefixo = {WINE64};
    if (!pasta.empty())
        o.prefixo = {"/bin/sh", "-c", "cd " + aspas(pasta) + " && exec " + WINE64 + " \"$0\""};
    o.env = {{"WINEPREFIX", prefixo},
             {"WINEDLLOVERRIDES", SEM_EXTRAS},
             {"WINEDEBUG", "-all,trace+msgbox"},
             {"PATH", "/usr/bin:/bin"}};
    return o;
}

// The texts of the message boxes the game showed, from Wine's trace, with their line breaks
// (written out as \n) back to spaces.
inline std::string caixas(const std::string& saida) {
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
inline Licenca licenca() {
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

inline std::uint32_t le32(const std::string& d, std::size_t i) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(d.at(i + k));
    return v;
}
inline std::uint16_t le16(const std::string& d, std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d.at(i)) |
                                      static_cast<unsigned char>(d.at(i + 1)) << 8);
}
// `n` UTF-16 code units from `i`; the texts here are all ASCII.
inline std::string utf16(const std::string& d, std::size_t i, std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t c = le16(d, i + 2 * k);
        s += c < 128 ? static_cast<char>(c) : '?';
    }
    return s;
}

#endif // WINE_H
