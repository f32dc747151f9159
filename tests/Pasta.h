// A scratch directory for a test, removed with everything in it when the object ends. It is made
// in the program's own folder of them (Temporarios.h), which outlives no test, however it ends.
#ifndef PASTA_H
#define PASTA_H

#include "Temporarios.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class Pasta {
public:
    // Made afresh in this program's scratch folder, named `nome`-XXXXXX.
    explicit Pasta(const std::string& nome = "jogo") {
        std::string modelo = (Temporarios::deste_programa() / (nome + "-XXXXXX")).string();
        if (!mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp failed");
        raiz = modelo;
    }
    ~Pasta() {
        std::error_code erro;
        std::filesystem::remove_all(raiz, erro);
    }
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;

    const std::string& caminho() const { return raiz; }
    // Writes `conteudo` to `relativo`, making the directories it needs.
    void grava(const std::string& relativo, const std::string& conteudo,
               bool executavel = false) const {
        const std::filesystem::path destino = std::filesystem::path(raiz) / relativo;
        std::filesystem::create_directories(destino.parent_path());
        std::ofstream(destino, std::ios::binary) << conteudo;
        if (executavel)
            std::filesystem::permissions(destino, std::filesystem::perms::owner_all);
    }

private:
    std::string raiz;
};

#endif // PASTA_H
