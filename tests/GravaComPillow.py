"""Writes a BMP file with Pillow: GravaComPillow.py MODE WIDTH HEIGHT SOURCE.rgba OUT.bmp.

MODE is the Pillow mode to save in: RGB, RGBA, P (a palette of exactly the picture's colours)
or 1 (for a black and white picture). SOURCE holds the picture as raw RGBA bytes.
"""
import sys

from PIL import Image

modo, largura, altura, origem, destino = sys.argv[1:]
with open(origem, "rb") as f:
    imagem = Image.frombytes("RGBA", (int(largura), int(altura)), f.read())
if modo == "P":
    rgb = imagem.convert("RGB")
    cores = sorted(set(rgb.getdata()))
    imagem = Image.new("P", rgb.size)
    imagem.putpalette([c for cor in cores for c in cor])
    imagem.putdata([cores.index(cor) for cor in rgb.getdata()])
elif modo != "RGBA":
    imagem = imagem.convert("RGB")
    if modo == "1":
        imagem = imagem.convert("1", dither=Image.Dither.NONE)
imagem.save(destino)
