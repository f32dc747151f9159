// Running shell commands from a test: quoting for the shell, and the command's status and output.
#ifndef COMANDO_H
#define COMANDO_H

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// `s` as one word for the shell.
inline std::string aspas(const std::string& s) {
    std::string r = "'";
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Runs a shell command; returns its exit status and, in `saida`, what it printed on standard
// output and standard error.
inline int roda(const std::string& comando, std::string* saida = nullptr) {
    // A shell on purpose: the tests' commands are pipelines of the tools they check.
    std::FILE* f = popen(("(" + comando + ") 2>&1").c_str(), "r"); // NOLINT(cert-env33-c)
    if (!f)
        return -1;
    std::string texto;
    std::array<char, 4096> bloco{};
    std::size_t n = 0;
    while ((n = std::fread(bloco.data(), 1, bloco.size(), f)) > 0)
        texto.append(bloco.data(), n);
    const int status = pclose(f);
    if (saida)
        *saida = texto;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif // COMANDO_H
