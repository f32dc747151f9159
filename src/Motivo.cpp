/*
 * Turns the kind of a refusal into two things for the player: a phrase saying what is wrong, and
 * the sort of advice that can help. Mensagem::Recusa puts the phrase in its sentence, then picks
 * the advice text and command by getconselho. Both methods only read tipo and, for system errors,
 * erro. A new kind needs a case in each switch; without one it gets the general phrase and no
 * advice.
 */
#include "Motivo.h"

#include <cerrno>
#include <cstring>

// The phrase goes between ": " and "." in the message, so it starts in lower case and has no full
// stop: Vazio ends the sentence as ": it is empty." For Sistema the pointer is strerror's, which a
// later strerror call may overwrite, so copy the text before then.
const char* Motivo::Texto() const {
    switch (tipo) {
    case Tipo::Nenhum:
        return "it was not refused";
    case Tipo::Sistema:
        return std::strerror(erro);
    case Tipo::NaoRegular:
        return "it is not a regular file";
    // The limit is spelled out in the text, so it has to change together with
    // VerificacaoBmp::ARQUIVO_MAXIMO, which Le enforces.
    case Tipo::GrandeDemais:
        return "it is larger than 64 MiB, the most the game reads";
    case Tipo::LeituraFalhou:
        return "it could not be read";
    case Tipo::SemMemoriaParaLer:
        return "there is not enough memory to read it";
    case Tipo::Vazio:
        return "it is empty";
    case Tipo::Png:
        return "it is a PNG file, not a BMP file";
    case Tipo::Jpeg:
        return "it is a JPEG file, not a BMP file";
    case Tipo::Gif:
        return "it is a GIF file, not a BMP file";
    case Tipo::NaoBmp:
        return "it is not a BMP file";
    case Tipo::CabecalhoCurto:
        return "its header is cut short";
    case Tipo::CabecalhoDesconhecido:
        return "its BMP header is of a kind the game cannot read";
    // Kept apart from Lados because the advice differs: a picture with no width or height cannot
    // be mended by shrinking it.
    case Tipo::SemLado:
        return "its width or height is less than 1 pixel";
    case Tipo::Lados:
        return "its width and height must each be between 1 and 16384 pixels";
    case Tipo::Planos:
        return "its header is inconsistent (it must have one colour plane)";
    case Tipo::JpegDentro:
        return "it holds a JPEG picture inside the BMP file, which the game cannot read";
    case Tipo::PngDentro:
        return "it holds a PNG picture inside the BMP file, which the game cannot read";
    case Tipo::Profundidade:
        return "its colour depth is not one the game can read";
    case Tipo::Compressao:
        return "its compression is not one the game can read";
    case Tipo::ComprimidaDeCima:
        return "it is compressed and stored top-down, which BMP files may not be";
    case Tipo::PixelsNoCabecalho:
        return "its pixels are said to start inside its header";
    case Tipo::SemMascaras:
        return "its colour masks are missing";
    case Tipo::Mascaras:
        return "its colour masks are not ones the game can read";
    case Tipo::Memoria:
        return "once decoded it would take more than 32 MiB of memory, the most the game allows "
               "a picture";
    case Tipo::SemPaleta:
        return "it has no palette";
    case Tipo::Paleta:
        return "its palette does not fit before its pixels";
    case Tipo::PixelsAlemDoFim:
        return "its pixels start past the end of the file";
    case Tipo::ComprimidosFora:
        return "its compressed pixels reach outside the picture";
    case Tipo::ComprimidosCurtos:
        return "its compressed pixels are cut short";
    case Tipo::LinhasCurtas:
        return "its pixel rows are cut short";
    // Set by ArquivoBmp::Carrega when the checks passed but the decoder still returned null.
    case Tipo::NaoDecodificado:
        return "the library could not read it";
    case Tipo::SemMemoriaParaCopiar:
        return "there is not enough memory to hold it";
    }
    return "it could not be loaded";
}

Motivo::Conselho Motivo::getconselho() const {
    switch (tipo) {
    case Tipo::Sistema:
        // ENOTDIR means that a name on the way to the file is not a folder, so the file is as
        // missing as with ENOENT.
        if (erro == ENOENT || erro == ENOTDIR)
            return Conselho::Pasta;
        if (erro == EACCES || erro == EPERM)
            return Conselho::Permissao;
        // Other system errors, such as too many open files, say nothing about the picture; the
        // message ends with the system's own text.
        return Conselho::Nenhum;
    // A smaller picture mends these.
    case Tipo::GrandeDemais:
    case Tipo::Lados:
    case Tipo::Memoria:
        // The command for this advice makes the picture 100 x 100, which is 40,000 bytes at 32
        // bits a pixel, well under the limits.
        return Conselho::Reduzir;
    // Pictures ImageMagick reads, though the game does not.
    case Tipo::Png:
    case Tipo::Jpeg:
    case Tipo::Gif:
    case Tipo::CabecalhoDesconhecido:
    case Tipo::JpegDentro:
    case Tipo::PngDentro:
    case Tipo::Profundidade:
    case Tipo::Compressao:
    case Tipo::ComprimidaDeCima:
    case Tipo::Mascaras:
        // The command for this advice reads the refused file itself, so only kinds that
        // ImageMagick can open belong here.
        return Conselho::Converter;
    // No picture in it, or a damaged one, which ImageMagick refuses too; or 16-bit pixels with
    // no masks to say their layout, which ImageMagick reads back in the wrong colours.
    case Tipo::SemMascaras:
    case Tipo::Vazio:
    case Tipo::NaoBmp:
    case Tipo::Planos:
    case Tipo::SemLado:
    case Tipo::SemPaleta:
    case Tipo::Paleta:
    case Tipo::PixelsNoCabecalho:
    case Tipo::PixelsAlemDoFim:
    case Tipo::ComprimidosFora:
    case Tipo::ComprimidosCurtos:
    case Tipo::LinhasCurtas:
    case Tipo::CabecalhoCurto:
        // Here the command starts from another picture of the player's, as the refused file is no
        // use as a source.
        return Conselho::Substituir;
    // Nothing wrong with the picture.
    case Tipo::Nenhum:
    case Tipo::NaoRegular:
    case Tipo::LeituraFalhou:
    case Tipo::SemMemoriaParaLer:
    case Tipo::NaoDecodificado:
    case Tipo::SemMemoriaParaCopiar:
        break;
    }
    return Conselho::Nenhum;
}
