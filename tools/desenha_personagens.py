#!/usr/bin/env python3
"""Draws the two characters into Arquivos/Imagens/ as 100 x 100, 24-bit BMPs, and the icon,
player one on a transparent ground, into instalacao/icones/: PNGs of 16, 32, 48, 64, 128, 192,
256 and 512 pixels (16 and 32 are for the Windows icon only, 192 and 512 for the web page) and a
scalable SVG.

Bright pink (255, 0, 255) is the library's mask colour: wherever it stands, the background
shows through. Run from anywhere; the output is committed, the build never runs this.
"""
import math
import zlib
import pathlib
import struct

LADO = 100
ROSA = (255, 0, 255)
CONTORNO = (30, 24, 36)


class Tela:
    def __init__(self):
        self.px = [[ROSA] * LADO for _ in range(LADO)]

    def ponto(self, x, y, cor):
        if 0 <= x < LADO and 0 <= y < LADO:
            self.px[y][x] = cor

    def elipse(self, cx, cy, rx, ry, cor, contorno=CONTORNO):
        for y in range(LADO):
            for x in range(LADO):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if d <= 1.0:
                    borda = contorno and d > (1 - 2.2 / min(rx, ry))
                    self.ponto(x, y, contorno if borda else cor)

    def retangulo(self, x0, y0, x1, y1, cor, contorno=CONTORNO):
        for y in range(y0, y1):
            for x in range(x0, x1):
                borda = contorno and (x in (x0, x1 - 1) or y in (y0, y1 - 1))
                self.ponto(x, y, contorno if borda else cor)

    def poligono(self, pontos, cor):
        for y in range(LADO):
            for x in range(LADO):
                if dentro(x + 0.5, y + 0.5, pontos):
                    self.ponto(x, y, cor)

    def grava(self, caminho):
        linha = LADO * 3
        enchimento = (4 - linha % 4) % 4
        dados = bytearray()
        for y in reversed(range(LADO)):  # BMP rows run bottom-up
            for r, g, b in self.px[y]:
                dados += bytes((b, g, r))
            dados += b"\0" * enchimento
        cabecalho = struct.pack("<2sIHHI", b"BM", 54 + len(dados), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, LADO, LADO, 1, 24, 0, len(dados), 2835, 2835, 0, 0)
        caminho.write_bytes(cabecalho + info + dados)

    def grava_icone(self, caminho, lado):
        """A square RGBA PNG of `lado` pixels with the character over a transparent ground, at
        the share of the icon it has at 128 pixels (100 of 128). Each pixel averages at least
        4 x 4 samples of the picture, and at least one for every picture pixel it covers, so
        small icons stay smooth and large ones stay sharp."""
        escala = lado * LADO / 128 / LADO  # icon pixels per picture pixel
        margem = (lado - LADO * escala) / 2
        n = max(4, math.ceil(1 / escala))
        linhas = bytearray()
        for y in range(lado):
            linhas.append(0)  # no PNG filter
            for x in range(lado):
                soma, cheios = [0, 0, 0], 0
                for sy in range(n):
                    for sx in range(n):
                        ix = math.floor((x + (sx + 0.5) / n - margem) / escala)
                        iy = math.floor((y + (sy + 0.5) / n - margem) / escala)
                        cor = self.px[iy][ix] if 0 <= ix < LADO and 0 <= iy < LADO else ROSA
                        if cor != ROSA:
                            soma = [a + b for a, b in zip(soma, cor)]
                            cheios += 1
                if cheios:
                    alfa = round(255 * cheios / n / n)
                    linhas += bytes([round(c / cheios) for c in soma] + [alfa])
                else:
                    linhas += bytes((0, 0, 0, 0))

        def pedaco(tipo, dados):
            corpo = tipo + dados
            return struct.pack(">I", len(dados)) + corpo + struct.pack(">I", zlib.crc32(corpo))

        cabecalho = struct.pack(">IIBBBBB", lado, lado, 8, 6, 0, 0, 0)  # 8-bit RGBA
        caminho.write_bytes(b"\x89PNG\r\n\x1a\n" + pedaco(b"IHDR", cabecalho) +
                            pedaco(b"IDAT", zlib.compress(bytes(linhas), 9)) + pedaco(b"IEND", b""))

    def grava_svg(self, caminho):
        """The same icon as a scalable SVG: one rectangle for each run of a colour in a row."""
        margem = (128 - LADO) // 2
        partes = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" '
                  'viewBox="0 0 128 128" shape-rendering="crispEdges">']
        for y in range(LADO):
            x = 0
            while x < LADO:
                cor, fim = self.px[y][x], x + 1
                while fim < LADO and self.px[y][fim] == cor:
                    fim += 1
                if cor != ROSA:
                    partes.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                                  % ((margem + x, margem + y, fim - x) + cor))
                x = fim
        partes.append("</svg>")
        caminho.write_text("\n".join(partes) + "\n")


def dentro(x, y, pontos):
    resultado = False
    for (x0, y0), (x1, y1) in zip(pontos, pontos[1:] + pontos[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            resultado = not resultado
    return resultado


def aventureiro():
    """Player one: a small adventurer in a red cap and blue tunic, arms out."""
    t = Tela()
    pele, tunica, calca, bota = (240, 196, 150), (40, 90, 200), (90, 60, 30), (60, 40, 20)
    t.retangulo(36, 78, 47, 96, bota)  # legs and boots
    t.retangulo(53, 78, 64, 96, bota)
    t.retangulo(37, 70, 46, 86, calca)
    t.retangulo(54, 70, 63, 86, calca)
    t.retangulo(14, 44, 32, 52, tunica)  # arms
    t.retangulo(68, 44, 86, 52, tunica)
    t.elipse(12, 48, 5, 5, pele)  # hands
    t.elipse(88, 48, 5, 5, pele)
    t.retangulo(30, 40, 70, 76, tunica)  # body
    t.retangulo(30, 62, 70, 67, (230, 190, 40))  # belt
    t.elipse(50, 26, 17, 17, pele)  # head
    t.poligono([(31, 22), (50, 4), (69, 22)], (210, 40, 40))  # cap
    t.retangulo(30, 20, 71, 24, (170, 25, 25))
    t.elipse(43, 28, 2.6, 3.2, CONTORNO, None)  # eyes and smile
    t.elipse(57, 28, 2.6, 3.2, CONTORNO, None)
    for x in range(44, 57):
        t.ponto(x, 36 + round(((x - 50.5) / 6.5) ** 2 * -2), CONTORNO)
    return t


def criatura():
    """Player two: a round green creature with horns, big eyes and little feet."""
    t = Tela()
    verde, barriga, chifre = (60, 170, 70), (170, 220, 120), (235, 225, 200)
    t.elipse(30, 92, 11, 6, (40, 120, 50))  # feet
    t.elipse(70, 92, 11, 6, (40, 120, 50))
    t.poligono([(24, 34), (14, 6), (38, 26)], chifre)  # horns
    t.poligono([(76, 34), (86, 6), (62, 26)], chifre)
    t.elipse(50, 56, 40, 36, verde)  # body
    t.elipse(50, 68, 22, 18, barriga, None)
    for cx in (36, 64):  # eyes
        t.elipse(cx, 44, 10, 11, (255, 255, 255))
        t.elipse(cx + 2, 46, 4.5, 5, CONTORNO, None)
    for x in range(36, 65):  # grin with two fangs
        t.ponto(x, 62 + round(math.sin((x - 36) / 28 * math.pi) * 5), CONTORNO)
    t.poligono([(42, 64), (46, 64), (44, 70)], (255, 255, 255))
    t.poligono([(54, 64), (58, 64), (56, 70)], (255, 255, 255))
    return t


if __name__ == "__main__":
    raiz = pathlib.Path(__file__).resolve().parent.parent
    pasta = raiz / "Arquivos" / "Imagens"
    pasta.mkdir(parents=True, exist_ok=True)
    um = aventureiro()
    um.grava(pasta / "Objeto1.bmp")
    criatura().grava(pasta / "Objeto2.bmp")
    icones = raiz / "instalacao" / "icones"
    icones.mkdir(exist_ok=True)
    for lado in (16, 32, 48, 64, 128, 192, 256, 512):
        um.grava_icone(icones / ("%d.png" % lado), lado)
    um.grava_svg(icones / "jogo.svg")
