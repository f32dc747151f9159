// Scratch directories for tests, removed with everything in them when the object ends.
//
// A test that crashes, or that ctest kills at its timeout, runs no destructor: so no test owns
// its directories alone. Each program makes them inside one folder of its own (Temporarios),
// which it holds locked while it lives and points TMPDIR at, for whatever it starts; that folder
// sits in the folder `temporarios` beside the program, where the fixture that ctest runs after the
// tests (tests/scripts/limpa_temporarios.sh) removes every folder no living program holds.
#ifndef PASTA_H
#define PASTA_H

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// One program's folder of scratch directories, under `base`, locked until it is removed.
class Temporarios {
public:
    explicit Temporarios(const std::filesystem::path& base) {
        std::filesystem::create_directories(base);
        const std::string modelo =
            (base / (std::string(program_invocation_short_name) + "-XXXXXX")).string();
        // The cleaner may take a folder in the moment between its making and its locking: the
        // lock then comes once the folder is gone, and another is made.
        while (trava < 0) {
            std::string nome = modelo;
            if (!mkdtemp(nome.data()))
                throw std::runtime_error("cannot make a scratch folder in " + base.string() + ": " +
                                         std::strerror(errno));
            const int fd = open(nome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) {
                const int motivo = errno;
                if (fd >= 0)
                    close(fd);
                rmdir(nome.c_str());
                throw std::runtime_error("cannot lock " + nome + ": " + std::strerror(motivo));
            }
            struct stat s {};
            if (fstat(fd, &s) == 0 && s.st_nlink > 0) {
                trava = fd;
                dir = nome;
            } else {
                close(fd);
            }
        }
    }
    ~Temporarios() {
        // A forked child that ends normally leaves its parent's folder alone.
        if (getpid() != dono)
            return;
        std::error_code erro;
        std::filesystem::remove_all(dir, erro);
        close(trava);
    }
    Temporarios(const Temporarios&) = delete;
    Temporarios& operator=(const Temporarios&) = delete;

    const std::filesystem::path& caminho() const { return dir; }

    // This program's, made at its first use in `temporarios` beside the program (the system's
    // temporary folder when that cannot be written), and TMPDIR with it.
    static const std::filesystem::path& deste_programa() {
        static const Temporarios raiz(base_deste_programa());
        static const bool tmpdir = setenv("TMPDIR", raiz.caminho().c_str(), 1) == 0;
        (void)tmpdir;
        return raiz.caminho();
    }

private:
    static std::filesystem::path base_deste_programa() {
        std::error_code erro;
        std::filesystem::path base =
            std::filesystem::read_symlink("/proc/self/exe", erro).parent_path() / "temporarios";
        if (!erro)
            std::filesystem::create_directories(base, erro);
        if (erro || access(base.c_str(), W_OK) != 0)
            return std::filesystem::temp_directory_path();
        return base;
    }

    std::filesystem::path dir;
    int trava = -1;
    pid_t dono = getpid();
};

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
