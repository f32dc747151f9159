// Why a picture was refused: a closed set, each reason with the words a player reads and the
// advice that mends it, chosen where the refusal is made. The system's own errors while reading
// the file carry their errno.
#ifndef MOTIVO_H
#define MOTIVO_H

class Motivo {
public:
    enum class Tipo : unsigned char {
        Nenhum, // not refused
        // Reading the file.
        Sistema, // the system's own error, in `erro`
        NaoRegular,
        GrandeDemais,
        LeituraFalhou,
        SemMemoriaParaLer,
        // What it holds.
        Vazio,
        Png,
        Jpeg,
        Gif,
        NaoBmp,
        CabecalhoCurto,
        CabecalhoDesconhecido,
        SemLado,
        Lados,
        Planos,
        JpegDentro,
        PngDentro,
        Profundidade,
        Compressao,
        ComprimidaDeCima,
        PixelsNoCabecalho,
        SemMascaras,
        Mascaras,
        Memoria,
        SemPaleta,
        Paleta,
        PixelsAlemDoFim,
        ComprimidosFora,
        ComprimidosCurtos,
        LinhasCurtas,
        // Decoding it, and the set-up's copy of it.
        NaoDecodificado,
        SemMemoriaParaCopiar,
    };

    // What a player can do about it.
    enum class Conselho {
        Nenhum,     // nothing the game can tell
        Converter,  // the file is a picture the usual tools read: make it a BMP the game reads
        Substituir, // the file holds no picture a tool reads: bring one
        Reduzir,    // the same picture, a character's size
        Pasta,      // no such file: the game was started elsewhere, or the picture is misnamed
        Permissao,  // let the player read the file
    };

    // A reason is its kind: a refusal returns the kind alone.
    constexpr Motivo(Tipo tipo_dado = Tipo::Nenhum) : tipo(tipo_dado) {}
    static constexpr Motivo DoSistema(int erro_dado) { return {Tipo::Sistema, erro_dado}; }

    // Whether it is a refusal at all.
    constexpr explicit operator bool() const { return tipo != Tipo::Nenhum; }
    constexpr bool operator==(const Motivo& outro) const {
        return tipo == outro.tipo && erro == outro.erro;
    }
    constexpr bool operator!=(const Motivo& outro) const { return !(*this == outro); }

    constexpr Tipo gettipo() const { return tipo; }
    constexpr int geterro() const { return erro; }

    // The reason in words, as the end of "Could not load the image ...: ".
    const char* Texto() const;
    Conselho getconselho() const;

private:
    constexpr Motivo(Tipo tipo_dado, int erro_dado) : tipo(tipo_dado), erro(erro_dado) {}

    Tipo tipo;
    int erro = 0;
};

#endif // MOTIVO_H
