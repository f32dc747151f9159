// The play field's size and the characters' standard size: one place for the numbers that set
// the graphics mode, the back buffer, the copy to the screen and the movement bounds.
#ifndef CONSTANTES_H
#define CONSTANTES_H

constexpr int LARGURA_TELA = 800;
constexpr int ALTURA_TELA = 600;
constexpr int TAMANHO_PERSONAGEM = 100;

// Relative to the working directory; the library picks its BMP reader by the ending.
constexpr const char* IMAGEM_JOGADOR = "Arquivos//Imagens//Objeto1.bmp";
constexpr const char* IMAGEM_JOGADOR2 = "Arquivos//Imagens//Objeto2.bmp";

#endif // CONSTANTES_H
