// One test program's folder of scratch directories, held locked while the program lives.
//
// A test that crashes, or that ctest kills at its timeout, runs no destructor: so no test owns
// its scratch directories alone. Each program makes them (Pasta.h) inside one folder of its own,
// which it points TMPDIR at, for whatever it starts; that folder sits in the folder `temporarios`
// beside the program, where the fixture that ctest runs after the tests
// (tests/scripts/limpa_temporarios.sh) removes every folder no living program holds.
#ifndef TEMPORARIOS_H
#define TEMPORARIOS_H

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

// Under `base`, locked until it is removed.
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
    // temporary folder when that cannot be written), and TMPDIR with it. A program started by
    // another one of that folder, as a death test's child is, makes its own inside its parent's:
    // the child ends by an abort, and what it leaves is its parent's to remove, not a crash for
    // the cleaner to report.
    static const std::filesystem::path& deste_programa() {
        static const Temporarios raiz(dentro_do_pai(base_deste_programa()));
        static const bool tmpdir = setenv("TMPDIR", raiz.caminho().c_str(), 1) == 0;
        (void)tmpdir;
        return raiz.caminho();
    }

private:
    static std::filesystem::path dentro_do_pai(const std::filesystem::path& base) {
        const char* tmpdir = std::getenv("TMPDIR");
        std::error_code erro;
        if (tmpdir && *tmpdir &&
            std::filesystem::equivalent(std::filesystem::path(tmpdir).parent_path(), base, erro))
            return tmpdir;
        return base;
    }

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

#endif // TEMPORARIOS_H
