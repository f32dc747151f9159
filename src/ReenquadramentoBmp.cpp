#include "ReenquadramentoBmp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr std::uint32_t RLE4 = 2, MASCARAS = 3;
constexpr std::uint32_t MASCARAS_32[3] = {0xff0000, 0xff00, 0xff};
const unsigned char ZEROS[4] = {};
const unsigned char FIM_DA_IMAGEM[2] = {0, 1};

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

// A 16- or 32-bit pixel as a number.
std::uint32_t valor(const unsigned char* p, std::uint32_t bits) {
    std::uint32_t v = p[0] | p[1] << 8;
    if (bits == 32)
        v |= static_cast<std::uint32_t>(p[2] | p[3] << 8) << 16;
    return v;
}

// The field a mask picks out of a pixel, widened or narrowed to 8 bits. A narrow field's bits are
// repeated down to the last, as the library's own tables widen 5 and 6 bits, so that full is 255
// and a 4-bit field 0x8 is 0x88; a wide one keeps its top 8.
unsigned char em_8_bits(std::uint32_t pixel, std::uint32_t mascara) {
    if (mascara == 0)
        return 0;
    int deslocamento = 0, largura = 0;
    while ((mascara >> deslocamento & 1) == 0)
        ++deslocamento;
    while (deslocamento + largura < 32 && (mascara >> (deslocamento + largura) & 1))
        ++largura;
    const std::uint32_t campo = (pixel & mascara) >> deslocamento;
    if (largura >= 8)
        return static_cast<unsigned char>(campo >> (largura - 8));
    std::uint32_t v = 0;
    for (int a = 8 - largura; a > -largura; a -= largura)
        v |= a >= 0 ? campo << a : campo >> -a;
    return static_cast<unsigned char>(v);
}

// Pixels under masks the reader lacks, written anew bottom-up at 32 bits, a byte a channel and
// the alpha field, widened, in the fourth; `f` then describes the copy.
std::vector<unsigned char> em_32_bits(const unsigned char* pixels, FormaBmp& f) {
    std::vector<unsigned char> copia(static_cast<std::size_t>(f.largura * f.altura) * 4);
    unsigned char* q = copia.data();
    for (std::int64_t y = 0; y < f.altura; ++y) {
        const std::int64_t guardada = f.de_cima_para_baixo ? f.altura - 1 - y : y;
        for (std::int64_t x = 0; x < f.largura; ++x, q += 4) {
            const std::uint32_t v = valor(pixels + onde(f, x, guardada), f.bits);
            q[0] = em_8_bits(v, f.mascaras[2]);
            q[1] = em_8_bits(v, f.mascaras[1]);
            q[2] = em_8_bits(v, f.mascaras[0]);
            q[3] = f.alfa ? em_8_bits(v, f.alfa) : 0xff;
        }
    }
    f.bits = 32;
    f.compressao = MASCARAS;
    std::copy(std::begin(MASCARAS_32), std::end(MASCARAS_32), std::begin(f.mascaras));
    f.alfa = f.alfa ? 0xff000000u : 0;
    f.linha = static_cast<std::size_t>(f.largura) * 4;
    f.de_cima_para_baixo = false;
    f.expande = false;
    return copia;
}

bool transparente(const unsigned char* pixel, const FormaBmp& f) {
    return (valor(pixel, f.bits) & f.alfa) == 0;
}

// Whether the alpha changes anything: some pixel fully transparent, some not. A channel that
// every pixel leaves at 0 is one its writer never filled, and the picture is opaque. Where the
// header declares none, any value but none and full says the byte is not alpha at all.
bool alfa_muda_algo(const unsigned char* pixels, const FormaBmp& f) {
    bool algum_transparente = false, algum_visivel = false;
    for (std::int64_t y = 0; y < f.altura; ++y)
        for (std::int64_t x = 0; x < f.largura; ++x) {
            const unsigned char* p = pixels + onde(f, x, y);
            const std::uint32_t alfa = valor(p, f.bits) & f.alfa;
            if (f.alfa_binario && alfa != 0 && alfa != f.alfa)
                return false;
            (transparente(p, f) ? algum_transparente : algum_visivel) = true;
        }
    return algum_transparente && algum_visivel;
}

// Paints every fully transparent pixel bright pink, the colour draw_sprite leaves out. At 16 bits
// the reader is given 5-5-5 with its alpha bit, at 32 a byte a channel.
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

// How the reader gets a picture's colours: palette entries and true-colour bytes 8 bits a
// channel, 16-bit pixels 5-6-5 or 5-5-5.
enum class Cores { paleta, bytes, rgb565, rgb555 };

Cores cores_de(const FormaBmp& f) {
    if (f.bits <= 8)
        return Cores::paleta;
    if (f.bits != 16)
        return Cores::bytes;
    return f.mascaras[0] == 0xf800 ? Cores::rgb565 : Cores::rgb555;
}

// The largest value a stored channel holds: red, green or blue.
int maximo_do_canal(Cores cores, int canal) {
    if (cores == Cores::paleta || cores == Cores::bytes)
        return 255;
    return canal == 1 && cores == Cores::rgb565 ? 63 : 31;
}

// Keeps every colour but exact pink off the mask colour. The reader and the conversion to the
// depth in force keep fewer bits than a file holds: on a 16-bit screen every colour with red
// and blue at 248 or more and green at 3 or less lands on the mask, and palette entries keep 6
// bits a channel at every depth. Those colours would be holes in a drawing. Each channel is
// reduced on its own, so the colours that land there make a box around pink, one range a
// channel. A colour in it is drawn as the colour nearest it that the screen tells apart from
// pink, nearest by the sum of the squares of the three channels' differences (8 bits each,
// between the colour the file means and the one the screen shows). So each channel is shown at
// its nearest level, and when that is pink still, the one channel whose next level costs least
// (green first on a tie, as it keeps the hue) takes it.
class LongeDaMascara {
public:
    LongeDaMascara(Cores tipo, int profundidade_da_tela)
        : cores(tipo), profundidade(profundidade_da_tela), maximo{maximo_do_canal(tipo, 0),
                                                                  maximo_do_canal(tipo, 1),
                                                                  maximo_do_canal(tipo, 2)} {
        // At 8 bits the mask is a palette index, which no colour reaches by conversion.
        if (profundidade != 15 && profundidade != 16 && profundidade != 24 && profundidade != 32)
            return;
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v <= maximo[c]; ++v)
                tela[c][v] = mostrado(c, v);
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v <= maximo[c]; ++v)
                if (na_caixa(c, v))
                    escolhas[c][v] = {mais_perto(c, v, false), mais_perto(c, v, true)};
        ativa = na_caixa(0, maximo[0] - 1) || na_caixa(1, 1) || na_caixa(2, maximo[2] - 1);
    }

    // Whether any colour but pink lands on the mask.
    bool getativa() const { return ativa; }

    // Whether the stored colour lands on the mask without being pink.
    bool perto(int r, int g, int b) const {
        return ativa && na_caixa(0, r) && na_caixa(1, g) && na_caixa(2, b) &&
               !(r == maximo[0] && g == 0 && b == maximo[2]);
    }

    // Moves a colour that is perto to the stored colour the screen shows nearest it off pink.
    void Afasta(int& r, int& g, int& b) const {
        int* const canais[3] = {&r, &g, &b};
        int novo[3] = {};
        int custo_de_sair[3] = {};
        bool sai = false;
        for (int c = 0; c < 3; ++c) {
            const Escolha& e = escolhas[c][*canais[c]];
            const int quer = escala(c, *canais[c]);
            novo[c] = e.qualquer;
            sai = sai || !na_caixa(c, e.qualquer);
            custo_de_sair[c] =
                quadrado(tela[c][e.fora] - quer) - quadrado(tela[c][e.qualquer] - quer);
        }
        if (!sai) {
            int c = 1;
            for (int outro : {0, 2})
                if (custo_de_sair[outro] < custo_de_sair[c])
                    c = outro;
            novo[c] = escolhas[c][*canais[c]].fora;
        }
        r = novo[0];
        g = novo[1];
        b = novo[2];
    }

private:
    struct Escolha {
        int qualquer = 0; // the stored value shown nearest, in the box or not
        int fora = 0;     // the stored value shown nearest outside the box
    };

    static int quadrado(int x) { return x * x; }

    // A stored channel as the screen shows it, 8 bits; each channel is reduced on its own.
    int mostrado(int canal, int v) const {
        const int pixel =
            na_tela(canal == 0 ? v : maximo[0], canal == 1 ? v : 0, canal == 2 ? v : maximo[2]);
        return canal == 0   ? getr_depth(profundidade, pixel)
               : canal == 1 ? getg_depth(profundidade, pixel)
                            : getb_depth(profundidade, pixel);
    }

    // Whether a stored channel is shown at pink's level: 255 for red and blue, 0 for green.
    bool na_caixa(int canal, int v) const {
        return v >= 0 && v <= maximo[canal] && tela[canal][v] == (canal == 1 ? 0 : 255);
    }

    // Of the stored values of a channel (only those outside the box when `fora`), the one shown
    // nearest what `v` means; on a tie the one shown as `v` is, then the one nearest `v`.
    int mais_perto(int canal, int v, bool fora) const {
        const int quer = escala(canal, v);
        int melhor = -1;
        for (int w = 0; w <= maximo[canal]; ++w) {
            if (fora && na_caixa(canal, w))
                continue;
            if (melhor < 0) {
                melhor = w;
                continue;
            }
            const int d = quadrado(tela[canal][w] - quer),
                      dm = quadrado(tela[canal][melhor] - quer);
            const bool igual = tela[canal][w] == tela[canal][v],
                       igual_m = tela[canal][melhor] == tela[canal][v];
            if (d < dm || (d == dm && igual && !igual_m) ||
                (d == dm && igual == igual_m && std::abs(w - v) < std::abs(melhor - v)))
                melhor = w;
        }
        return melhor < 0 ? v : melhor;
    }

    // A stored channel as the 8-bit value it stands for.
    int escala(int canal, int v) const {
        if (cores == Cores::paleta || cores == Cores::bytes)
            return v;
        return canal == 1 && cores == Cores::rgb565 ? _rgb_scale_6[v] : _rgb_scale_5[v];
    }

    // The pixel a stored colour becomes in the depth in force, as the reader decodes it and the
    // library converts it.
    int na_tela(int r, int g, int b) const {
        if (cores == Cores::paleta) // the reader keeps 6 bits of each entry's channels
            return makecol_depth(profundidade, _rgb_scale_6[r >> 2], _rgb_scale_6[g >> 2],
                                 _rgb_scale_6[b >> 2]);
        return makecol_depth(profundidade, escala(0, r), escala(1, g), escala(2, b));
    }

    const Cores cores;
    const int profundidade;
    const int maximo[3];           // of each stored channel
    int tela[3][256] = {};         // each stored channel's value as the screen shows it, 8 bits
    Escolha escolhas[3][256] = {}; // for the stored values in the box
    bool ativa = false;
};

// A stored colour, 3 or 4 bytes blue first, or a 16-bit pixel, read and written by channel.
void le_cor(const unsigned char* p, Cores cores, int& r, int& g, int& b) {
    const int v = p[0] | p[1] << 8;
    switch (cores) {
    case Cores::rgb565:
        r = v >> 11 & 31;
        g = v >> 5 & 63;
        b = v & 31;
        break;
    case Cores::rgb555:
        r = v >> 10 & 31;
        g = v >> 5 & 31;
        b = v & 31;
        break;
    default:
        b = p[0];
        g = p[1];
        r = p[2];
    }
}
void poe_cor(unsigned char* p, Cores cores, int r, int g, int b) {
    int v = 0;
    switch (cores) {
    case Cores::rgb565:
        v = r << 11 | g << 5 | b;
        break;
    case Cores::rgb555:
        v = (p[1] & 0x80) << 8 | r << 10 | g << 5 | b; // the alpha bit stays
        break;
    default:
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
        return;
    }
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Whether some pixel lands on the mask without being pink. Every pixel is looked at, so the
// common kind, true colour a byte a channel, is read without taking the pixel apart.
bool algum_perto(const unsigned char* pixels, const FormaBmp& f, const LongeDaMascara& longe) {
    const Cores cores = cores_de(f);
    const std::size_t passo = f.bits / 8;
    int r = 0, g = 0, b = 0;
    for (std::int64_t y = 0; y < f.altura; ++y) {
        const unsigned char* p = pixels + onde(f, 0, y);
        const unsigned char* const fim = p + static_cast<std::size_t>(f.largura) * passo;
        for (; p < fim; p += passo) {
            if (cores == Cores::bytes) {
                b = p[0];
                g = p[1];
                r = p[2];
            } else {
                le_cor(p, cores, r, g, b);
            }
            if (longe.perto(r, g, b))
                return true;
        }
    }
    return false;
}

void afasta_cor(unsigned char* p, Cores cores, const LongeDaMascara& longe) {
    int r = 0, g = 0, b = 0;
    le_cor(p, cores, r, g, b);
    if (!longe.perto(r, g, b))
        return;
    longe.Afasta(r, g, b);
    poe_cor(p, cores, r, g, b);
}

void afasta_pixels(unsigned char* pixels, const FormaBmp& f, const LongeDaMascara& longe) {
    const Cores cores = cores_de(f);
    for (std::int64_t y = 0; y < f.altura; ++y)
        for (std::int64_t x = 0; x < f.largura; ++x)
            afasta_cor(pixels + onde(f, x, y), cores, longe);
}

// The uncompressed rows, each whole with its padding, stored bottom-up.
std::vector<unsigned char> de_baixo_para_cima(const unsigned char* pixels, std::size_t bytes,
                                              const FormaBmp& f) {
    std::vector<unsigned char> linhas(f.linha * static_cast<std::size_t>(f.altura), 0);
    for (std::int64_t y = 0; y < f.altura; ++y) {
        const std::size_t de =
            static_cast<std::size_t>(f.de_cima_para_baixo ? f.altura - 1 - y : y) * f.linha;
        std::memcpy(linhas.data() + static_cast<std::size_t>(y) * f.linha, pixels + de,
                    std::min(f.linha, bytes - de));
    }
    return linhas;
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
// The BMP reader only reads forwards, byte by byte and in blocks: it never writes, pushes a byte
// back or seeks. Those are refused, should a later reader try.
int byte_recusado(int /*c*/, void* /*d*/) {
    return EOF;
}
long escreve_bloco(const void* /*origem*/, long /*n*/, void* /*d*/) {
    return 0;
}
int salto_recusado(void* /*d*/, int /*deslocamento*/) {
    return -1;
}
int no_fim(void* d) {
    Leitura& l = leitura(d);
    return l.p == l.fim && !l.ha_mais();
}
int erro(void* /*d*/) {
    return 0;
}

const PACKFILE_VTABLE DA_MEMORIA = {fecha,          le_byte,       byte_recusado,
                                    le_bloco,       byte_recusado, escreve_bloco,
                                    salto_recusado, no_fim,        erro};

// The file header and the info header the reader is given: an OS/2 one as it is, any other as
// a 40-byte one with the masks after it.
void escreve_cabecalhos(std::vector<unsigned char>& cabecalho, const unsigned char* dados,
                        const FormaBmp& f, std::uint32_t compressao, std::size_t inicio,
                        std::size_t pixels) {
    cabecalho.push_back('B');
    cabecalho.push_back('M');
    poe32(cabecalho, static_cast<std::uint32_t>(inicio + pixels));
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
            for (std::uint32_t m : f.mascaras)
                poe32(cabecalho, m);
    }
}

} // namespace

ReenquadramentoBmp::ReenquadramentoBmp(const unsigned char* dados, const FormaBmp& forma)
    : pixels(dados + forma.pixels), bytes(forma.bytes),
      cauda(forma.sem_fim ? FIM_DA_IMAGEM : ZEROS),
      bytes_da_cauda(forma.sem_fim ? sizeof FIM_DA_IMAGEM : forma.faltam) {
    FormaBmp f = forma;
    if (f.expande) {
        proprios = em_32_bits(pixels, f);
        pixels = proprios.data();
        bytes = proprios.size();
        bytes_da_cauda = 0;
    }
    // 16- and 32-bit pixels go to the reader under bit masks, whatever the file says. At 32 bits
    // it then ignores the fourth byte, which its plain way shifts into undefined behaviour
    // whenever that byte is 0x80 or more (a negative char). At 16 bits it reads 5-5-5 into a
    // 15-bit bitmap, as it reads the same file with masks, where its plain way would round
    // green through a 5-6-5 one and show it a level or two off.
    const bool com_mascaras = f.bits == 16 || f.bits == 32;
    const std::uint32_t compressao = com_mascaras ? MASCARAS : f.compressao;
    const std::size_t paleta = std::size_t{f.entradas} * (f.os2 ? 3 : 4);
    const std::size_t inicio = 14 + (f.os2 ? 12 : 40) + (com_mascaras ? 12 : 0) + paleta;

    cabecalho.reserve(inicio);
    escreve_cabecalhos(cabecalho, dados, f, compressao, inicio, bytes + bytes_da_cauda);
    cabecalho.insert(cabecalho.end(), dados + f.paleta, dados + f.paleta + paleta);

    const LongeDaMascara longe(cores_de(f), get_color_depth());
    if (f.bits <= 8 && longe.getativa())
        for (std::size_t i = inicio - paleta; i < inicio; i += f.os2 ? 3 : 4)
            afasta_cor(cabecalho.data() + i, Cores::paleta, longe);

    if (f.recorta) {
        proprios = recorta_rle(pixels, f);
        pixels = proprios.data();
        bytes = proprios.size();
        return;
    }
    const bool alfa = f.alfa && alfa_muda_algo(pixels, f);
    const bool perto = f.bits > 8 && longe.getativa() && algum_perto(pixels, f, longe);
    if (!f.de_cima_para_baixo && !alfa && !perto)
        return;
    // The reader takes rows bottom-up only, transparency only as the mask colour, and no colour
    // but pink may land on it: these pixels need a copy of their own.
    if (proprios.empty()) {
        proprios = de_baixo_para_cima(pixels, bytes, f);
        pixels = proprios.data();
        bytes = proprios.size();
        bytes_da_cauda = 0;
    }
    if (alfa)
        pinta_transparentes(proprios.data(), f);
    if (perto)
        afasta_pixels(proprios.data(), f, longe);
}

BITMAP* ReenquadramentoBmp::Decodifica() const {
    Leitura leitura{
        {{cabecalho.data(), cabecalho.size()}, {pixels, bytes}, {cauda, bytes_da_cauda}}};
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
