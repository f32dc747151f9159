/*
 * Turns a path, or bytes already in memory, into a BITMAP, or gives a Motivo saying why it cannot.
 * A Motivo tests true when it holds a reason, so Carrega goes on only while there is none: Le
 * fills the byte vector, VerificacaoBmp checks it and is handed a FormaBmp to fill, and
 * ReenquadramentoBmp decodes using both. Calls share no state.
 */
#include "ArquivoBmp.h"

#include "ReenquadramentoBmp.h"
#include "VerificacaoBmp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>

using Tipo = Motivo::Tipo;

Motivo ArquivoBmp::Le(const char* caminho, std::vector<unsigned char>& dados) {
    constexpr std::size_t maximo = VerificacaoBmp::ARQUIVO_MAXIMO;
    // Checked before opening: opening a FIFO, say, would wait for a writer forever.
    struct stat info {};
    if (stat(caminho, &info) != 0)
        return Motivo::DoSistema(errno);
    if (!S_ISREG(info.st_mode))
        return Tipo::NaoRegular;
    std::FILE* arquivo = std::fopen(caminho, "rb");
    if (!arquivo)
        return Motivo::DoSistema(errno);
    Motivo razao;
    // The path may name another file by the time fopen runs, so the type is checked again, and the
    // size taken, on the file now open.
    if (fstat(fileno(arquivo), &info) != 0 || !S_ISREG(info.st_mode))
        razao = Tipo::NaoRegular;
    else if (info.st_size > static_cast<std::int64_t>(maximo))
        razao = Tipo::GrandeDemais;
    else {
        try {
            // One byte more than the file should hold, to see its end; the size from stat is a
            // first guess only, and the read itself enforces the limit.
            dados.resize(static_cast<std::size_t>(std::max<std::int64_t>(info.st_size, 0)) + 1);
            std::size_t lidos = 0;
            for (;;) {
                lidos += std::fread(dados.data() + lidos, 1, dados.size() - lidos, arquivo);
                if (lidos < dados.size())
                    break;
                // The buffer never grows past maximo + 1 bytes, so only a file over the limit can
                // get here.
                if (lidos > maximo) {
                    razao = Tipo::GrandeDemais;
                    break;
                }
                // With a first size of 0 the buffer goes 1, 2, 4, 8 and so on; a 100-byte file
                // gets 101, and its short read ends the loop at once.
                dados.resize(std::min(dados.size() * 2, maximo + 1));
            }
            dados.resize(lidos);
            if (!razao && std::ferror(arquivo))
                razao = Tipo::LeituraFalhou;
        } catch (const std::bad_alloc&) {
            // Caught here so that the fclose below still runs.
            razao = Tipo::SemMemoriaParaLer;
        }
    }
    static_cast<void>(std::fclose(arquivo)); // only read: closing it loses nothing
    return razao;
}

Motivo ArquivoBmp::Verifica(const unsigned char* dados, std::size_t tamanho) {
    return VerificacaoBmp::Verifica(dados, tamanho);
}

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

BITMAP* ArquivoBmp::Carrega(const char* caminho, Motivo* motivo) {
    std::vector<unsigned char> dados;
    Motivo razao = Le(caminho, dados);
    FormaBmp forma;
    if (!razao)
        razao = VerificacaoBmp::Verifica(dados.data(), dados.size(), &forma);
    BITMAP* imagem = nullptr;
    if (!razao) {
        try {
            const ReenquadramentoBmp copia(dados.data(), forma);
            // Swapping with an empty temporary frees the memory at once, where clear() would keep
            // it.
            if (copia.getproprios()) // the file's bytes can go before the reader's bitmaps come
                std::vector<unsigned char>().swap(dados);
            imagem = copia.Decodifica();
            if (!imagem)
                razao = Tipo::NaoDecodificado;
        } catch (const std::bad_alloc&) {
            razao = Tipo::SemMemoriaParaLer;
        }
    }
    // Written on success too, which clears a reason left from an earlier call.
    if (motivo)
        *motivo = razao;
    return imagem;
}
