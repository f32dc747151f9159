#include "ReenquadramentoBmp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t RLE4 = 2, MASCARAS = 3;
constexpr std::uint32_t MASCARAS_32[3] = {0xff0000, 0xff00, 0xff};
const unsigned char ZEROS[4] = {};

void poe16(std::vector<unsigned char>& v, std::uint32_t x) {
    v.push_back(static_cast<unsigned char>(x & 0xff));
    v.push_back(static_cast<unsigned char>(x >> 8 & 0xff));
}
void poe32(std::vector<unsigned char>& v, std::uint32_t x) {
    poe16(v, x & 0xffff);
    poe16(v, x >> 16);
}

// Where pixel `x` of stored row `y` starts.
std::size_t onde(const FormaBmp& f, std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(y) * f.linha + static_cast<std::size_t>(x) * (f.bits / 8);
}

bool transparente(const unsigned char* pixel, const FormaBmp& f) {
    return f.bits == 32 ? pixel[3] == 0 : (pixel[1] & 0x80) == 0;
}

// Whether the alpha changes anything: some pixel fully transparent, some not. A channel that
// every pixel leaves at 0 is one its writer never filled, and the picture is opaque.
bool alfa_muda_algo(const unsigned char* pixels, const FormaBmp& f) {
    bool algum_transparente = false, algum_visivel = false;
    for (std::int64_t y = 0; y < f.altura; ++y)
        for (std::int64_t x = 0; x < f.largura; ++x)
            (transparente(pixels + onde(f, x, y), f) ? algum_transparente : algum_visivel) = true;
    return algum_transparente && algum_visivel;
}

// Paints every fully transparent pixel bright pink, the colour draw_sprite leaves out.
void pinta_transparentes(unsigned char* pixels, const FormaBmp& f) {
    for (std::int64_t y = 0; y < f.altura; ++y)
        for (std::int64_t x = 0; x < f.largura; ++x) {
            unsigned char* p = pixels + onde(f, x, y);
            if (!transparente(p, f))
                continue;
            if (f.bits == 32) { // blue, green, red
                p[0] = 0xff;
                p[1] = 0x00;
                p[2] = 0xff;
            } else { // 5-5-5
                p[0] = 0x1f;
                p[1] = 0x7c;
            }
        }
}

// One run-length command, or the two bytes of a jump.
void poe_par(std::vector<unsigned char>& s, unsigned a, unsigned b) {
    s.push_back(static_cast<unsigned char>(a));
    s.push_back(static_cast<unsigned char>(b));
}

// The copy whose pixels start at `p`, cut to its first `n`.
void poe_copia(std::vector<unsigned char>& s, const unsigned char* p, unsigned n,
               bool quatro_bits) {
    if (n >= 3) { // a shorter copy, padded again
        poe_par(s, 0, n);
        const std::size_t cabem = quatro_bits ? (n + 1) / 2 : n;
        s.insert(s.end(), p, p + cabem);
        if (cabem & 1)
            s.push_back(0);
    } else if (quatro_bits) { // a run alternates two pixels, as a copy's first byte holds
        if (n > 0)
            poe_par(s, n, p[0]);
    } else { // copies are of three pixels at least: single runs instead
        for (unsigned i = 0; i < n; ++i)
            poe_par(s, 1, p[i]);
    }
}

// The run-length stream, whose commands the check has vouched for, with every run and copy cut
// at its row's end: the reader would write the rest past the row, into the next one or past the
// bitmap.
std::vector<unsigned char> recorta_rle(const unsigned char* p, const FormaBmp& f) {
    const bool quatro_bits = f.compressao == RLE4;
    const unsigned char* const fim = p + f.bytes;
    std::vector<unsigned char> s;
    s.reserve(f.bytes);
    std::int64_t x = 0;
    // Of `pixels` from column x, those the row holds.
    const auto na_linha = [&](unsigned pixels) {
        return static_cast<unsigned>(std::min<std::int64_t>(pixels, f.largura - x));
    };
    while (p < fim) {
        const unsigned conta = p[0], valor = p[1];
        p += 2;
        if (conta > 0) {
            const unsigned n = na_linha(conta);
            if (n > 0)
                poe_par(s, n, valor);
            x += n;
        } else if (valor < 3) { // end of row, end of picture, or a jump
            poe_par(s, 0, valor);
            if (valor == 0)
                x = 0;
            if (valor == 2) {
                poe_par(s, p[0], p[1]);
                x += p[0];
                p += 2;
            }
        } else {
            std::size_t bytes = quatro_bits ? (valor + 1) / 2 : valor;
            bytes += bytes & 1;
            const unsigned n = na_linha(valor);
            poe_copia(s, p, n, quatro_bits);
            x += n;
            p += bytes;
        }
    }
    return s;
}

// The reader pulls its bytes through these, from the copy's pieces, one after another.
struct Leitura {
    struct Trecho {
        const unsigned char* dados = nullptr;
        std::size_t tamanho = 0;
    } trechos[3];
    int atual = -1;
    const unsigned char* p = nullptr; // within the current piece
    const unsigned char* fim = nullptr;

    // Whether there is a byte to read, moving past exhausted pieces.
    bool ha_mais() {
        while (p == fim) {
            if (atual == 2)
                return false;
            ++atual;
            p = trechos[atual].dados;
            fim = p + trechos[atual].tamanho;
        }
        return true;
    }
};

Leitura& leitura(void* dados) {
    return *static_cast<Leitura*>(dados);
}

int fecha(void* /*d*/) {
    return 0;
}
int le_byte(void* d) {
    Leitura& l = leitura(d);
    return l.p != l.fim || l.ha_mais() ? *l.p++ : EOF;
}
int devolve_byte(int c, void* d) {
    Leitura& l = leitura(d);
    if (l.atual < 0 || l.p == l.trechos[l.atual].dados || l.p[-1] != c)
        return EOF;
    --l.p;
    return c;
}
long le_bloco(void* destino, long n, void* d) {
    Leitura& l = leitura(d);
    auto* para = static_cast<unsigned char*>(destino);
    std::size_t falta = static_cast<std::size_t>(std::max(n, 0L)), lidos = 0;
    while (falta > 0 && l.ha_mais()) {
        const std::size_t bytes = std::min(falta, static_cast<std::size_t>(l.fim - l.p));
        std::memcpy(para + lidos, l.p, bytes);
        l.p += bytes;
        lidos += bytes;
        falta -= bytes;
    }
    return static_cast<long>(lidos);
}
int escreve_byte(int /*c*/, void* /*d*/) {
    return EOF;
}
long escreve_bloco(const void* /*origem*/, long /*n*/, void* /*d*/) {
    return 0;
}
// Packfile seeks are relative and forwards only.
int avanca(void* d, int deslocamento) {
    Leitura& l = leitura(d);
    if (deslocamento < 0)
        return -1;
    auto falta = static_cast<std::size_t>(deslocamento);
    while (falta > 0 && l.ha_mais()) {
        const std::size_t passo = std::min(falta, static_cast<std::size_t>(l.fim - l.p));
        l.p += passo;
        falta -= passo;
    }
    return falta == 0 ? 0 : -1;
}
int no_fim(void* d) {
    Leitura& l = leitura(d);
    return l.p == l.fim && !l.ha_mais();
}
int erro(void* /*d*/) {
    return 0;
}

const PACKFILE_VTABLE DA_MEMORIA = {fecha,         le_byte, devolve_byte, le_bloco, escreve_byte,
                                    escreve_bloco, avanca,  no_fim,       erro};

} // namespace

ReenquadramentoBmp::ReenquadramentoBmp(const unsigned char* dados, const FormaBmp& f)
    : pixels(dados + f.pixels), bytes(f.bytes), zeros(f.faltam) {
    // 32-bit pixels go to the reader as bit masks of the same layout, whatever the file says:
    // it then reads the same colours and ignores the fourth byte, which its plain way shifts
    // into undefined behaviour whenever that byte is 0x80 or more (a negative char).
    const std::uint32_t compressao = f.bits == 32 ? MASCARAS : f.compressao;
    const std::uint32_t* mascaras = f.compressao == MASCARAS ? f.mascaras : MASCARAS_32;
    const std::size_t paleta = std::size_t{f.entradas} * (f.os2 ? 3 : 4);
    const std::size_t inicio = 14 + (f.os2 ? 12 : 40) + (compressao == MASCARAS ? 12 : 0) + paleta;

    cabecalho.reserve(inicio);
    cabecalho.push_back('B');
    cabecalho.push_back('M');
    poe32(cabecalho, static_cast<std::uint32_t>(inicio + bytes + zeros));
    poe32(cabecalho, 0);
    poe32(cabecalho, static_cast<std::uint32_t>(inicio));
    if (f.os2) {
        cabecalho.insert(cabecalho.end(), dados + 14, dados + 26);
    } else {
        poe32(cabecalho, 40);
        poe32(cabecalho, static_cast<std::uint32_t>(f.largura));
        poe32(cabecalho, static_cast<std::uint32_t>(f.altura)); // bottom-up, always
        poe16(cabecalho, 1);
        poe16(cabecalho, f.bits);
        poe32(cabecalho, compressao);
        for (int i = 0; i < 3; ++i) // image size and resolution: the reader ignores them
            poe32(cabecalho, 0);
        poe32(cabecalho, f.entradas);
        poe32(cabecalho, 0);
        if (compressao == MASCARAS)
            for (int i = 0; i < 3; ++i)
                poe32(cabecalho, mascaras[i]);
    }
    cabecalho.insert(cabecalho.end(), dados + f.paleta, dados + f.paleta + paleta);

    if (f.recorta) {
        proprios = recorta_rle(pixels, f);
        pixels = proprios.data();
        bytes = proprios.size();
        return;
    }
    const bool alfa = f.alfa && alfa_muda_algo(pixels, f);
    if (!f.de_cima_para_baixo && !alfa)
        return;
    // The reader takes rows bottom-up only, and transparency only as the mask colour: these
    // pixels need a copy of their own.
    proprios.assign(f.linha * static_cast<std::size_t>(f.altura), 0);
    for (std::int64_t y = 0; y < f.altura; ++y) {
        const std::size_t de =
            static_cast<std::size_t>(f.de_cima_para_baixo ? f.altura - 1 - y : y) * f.linha;
        std::memcpy(proprios.data() + static_cast<std::size_t>(y) * f.linha, pixels + de,
                    std::min(f.linha, bytes - de));
    }
    if (alfa)
        pinta_transparentes(proprios.data(), f);
    pixels = proprios.data();
    bytes = proprios.size();
    zeros = 0;
}

BITMAP* ReenquadramentoBmp::Decodifica() const {
    Leitura leitura{{{cabecalho.data(), cabecalho.size()}, {pixels, bytes}, {ZEROS, zeros}}};
    PACKFILE* pacote = pack_fopen_vtable(&DA_MEMORIA, &leitura);
    if (!pacote)
        return nullptr;
    // A palette of our own, zeroed, because the reader leaves the entries a file does not list
    // as it found them, and converts through all of them.
    PALETTE paleta;
    std::memset(paleta, 0, sizeof paleta);
    BITMAP* imagem = load_bmp_pf(pacote, paleta);
    pack_fclose(pacote);
    return imagem;
}
