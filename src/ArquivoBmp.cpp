/*
 * Turns a picture file into an Allegro bitmap in three steps: the bytes are read whole under a
 * size limit, checked by VerificacaoBmp, which fills in a FormaBmp, and passed with that form to
 * ReenquadramentoBmp, which makes the bitmap. A step reports failure as a reason text, null
 * meaning success, and the next runs only if there is none. Callers may start from a path or from
 * bytes already in memory, and no state is kept between calls.
 */
#include "ArquivoBmp.h"

#include "ReenquadramentoBmp.h"
#include "VerificacaoBmp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const GRANDE_DEMAIS = VerificacaoBmp::GRANDE_DEMAIS;
const char* const SEM_MEMORIA = "there is not enough memory to read it";

} // namespace

// On success returns null and leaves exactly the file's bytes in `dados`; after a failure its
// contents are not to be used. A text from strerror lasts only until the next call to it.
const char* ArquivoBmp::Le(const char* caminho, std::vector<unsigned char>& dados) {
    constexpr std::size_t maximo = VerificacaoBmp::ARQUIVO_MAXIMO;
    // Checked before opening: opening a FIFO, say, would wait for a writer forever.
    struct stat info {};
    if (stat(caminho, &info) != 0)
        return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    std::FILE* arquivo = std::fopen(caminho, "rb");
    if (!arquivo)
        return std::strerror(errno);
    const char* razao = nullptr;
    // The path may have come to name something else since the first check, so the opened file
    // itself is asked.
    if (fstat(fileno(arquivo), &info) != 0 || !S_ISREG(info.st_mode))
        razao = "it is not a regular file";
    else if (info.st_size > static_cast<std::int64_t>(maximo))
        razao = GRANDE_DEMAIS;
    else {
        try {
            // One byte more than the file should hold, to see its end; the size from stat is a
            // first guess only, and the read itself enforces the limit.
            dados.resize(static_cast<std::size_t>(std::max<std::int64_t>(info.st_size, 0)) + 1);
            std::size_t lidos = 0;
            for (;;) {
                lidos += std::fread(dados.data() + lidos, 1, dados.size() - lidos, arquivo);
                // A short read means the end or an error, told apart by ferror below. A 100-byte
                // file gets a buffer of 101 and ends here on the first turn.
                if (lidos < dados.size())
                    break;
                if (lidos > maximo) {
                    razao = GRANDE_DEMAIS;
                    break;
                }
                dados.resize(std::min(dados.size() * 2, maximo + 1));
            }
            dados.resize(lidos);
            if (!razao && std::ferror(arquivo))
                razao = "it could not be read";
        } catch (const std::bad_alloc&) {
            // Caught here so that the file is still closed.
            razao = SEM_MEMORIA;
        }
    }
    static_cast<void>(std::fclose(arquivo)); // only read: closing it loses nothing
    return razao;
}

bool ArquivoBmp::PorTamanho(const char* motivo) {
    return VerificacaoBmp::PorTamanho(motivo);
}

const char* ArquivoBmp::Verifica(const unsigned char* dados, std::size_t tamanho) {
    return VerificacaoBmp::Verifica(dados, tamanho);
}

// The caller owns the bitmap; null covers both a refusal and a lack of memory.
BITMAP* ArquivoBmp::Decodifica(const unsigned char* dados, std::size_t tamanho) {
    FormaBmp forma;
    if (VerificacaoBmp::Verifica(dados, tamanho, &forma))
        return nullptr;
    try {
        return ReenquadramentoBmp(dados, forma).Decodifica();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BITMAP* ArquivoBmp::Carrega(const char* caminho, const char** motivo, bool* lido) {
    std::vector<unsigned char> dados;
    const char* razao = Le(caminho, dados);
    if (lido)
        *lido = !razao;
    FormaBmp forma;
    if (!razao)
        razao = VerificacaoBmp::Verifica(dados.data(), dados.size(), &forma);
    BITMAP* imagem = nullptr;
    if (!razao) {
        try {
            const ReenquadramentoBmp copia(dados.data(), forma);
            // Swapping frees the storage, which clear() would keep. Without bytes of its own,
            // `copia` still needs `dados` until it has decoded.
            if (copia.getproprios()) // the file's bytes can go before the reader's bitmaps come
                std::vector<unsigned char>().swap(dados);
            imagem = copia.Decodifica();
            if (!imagem)
                razao = "the library could not read it";
        } catch (const std::bad_alloc&) {
            razao = SEM_MEMORIA;
        }
    }
    if (motivo)
        *motivo = razao;
    return imagem;
}
