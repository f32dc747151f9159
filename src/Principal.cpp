#include "Principal.h"

#include "Constantes.h"
#include "Mensagem.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Where each match starts: side by side, a character's width apart, one pixel a pass.
constexpr int X_JOGADOR = 250;
constexpr int X_JOGADOR2 = 450;
constexpr int Y_INICIAL = 250;
constexpr int PASSO = 1;

// As many links as the system itself follows before it gives up on a loop.
constexpr int SALTOS = 40;

// The file that the links standing for `imagem` lead to, absolute; empty when it is no link. The
// installed game's launcher hands the game links in a scratch folder, and a player's own picture
// may be a link too: the file at the end is what the player knows, and what is wrong.
std::string alvo_dos_links(const std::filesystem::path& imagem) {
    namespace fs = std::filesystem;
    fs::path atual = imagem;
    int saltos = 0;
    std::error_code erro;
    for (; saltos < SALTOS && fs::is_symlink(atual, erro); ++saltos) {
        const fs::path destino = fs::read_symlink(atual, erro);
        if (erro)
            break;
        // A relative link is read from the folder it is in.
        atual = destino.is_relative() ? atual.parent_path() / destino : destino;
    }
    if (saltos == 0)
        return {};
    // Its folders as they really are, with no "..": the file itself may well be missing.
    const fs::path absoluto = fs::absolute(atual, erro);
    const fs::path real = fs::weakly_canonical(absoluto, erro);
    return (erro ? absoluto : real).u8string();
}

// Names in the folder of `arquivo` that are it misnamed: the same letters in other capitals, or
// its name with an ending after it, as Explorer, hiding endings, lets a player save
// "Objeto1.bmp.png".
std::vector<std::string> parecidos(const std::filesystem::path& arquivo) {
    namespace fs = std::filesystem;
    const auto minusculas = [](std::string nome) {
        for (char& c : nome)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return nome;
    };
    const std::string nome = arquivo.filename().u8string();
    const std::string procurado = minusculas(nome);
    std::vector<std::string> achados;
    std::error_code erro;
    const fs::path pasta = arquivo.has_parent_path() ? arquivo.parent_path() : fs::path(".");
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        const std::string outro = it->path().filename().u8string();
        const std::string baixo = minusculas(outro);
        if (outro != nome && (baixo == procurado || baixo.rfind(procurado + ".", 0) == 0))
            achados.push_back(outro);
    }
    std::sort(achados.begin(), achados.end());
    return achados;
}

// What the player is told of a picture the game would not take: which file, where, and why.
Mensagem::Recusada recusa(const char* imagem, Motivo motivo) {
    namespace fs = std::filesystem;
    Mensagem::Recusada r;
    r.imagem = imagem;
    std::error_code erro;
    const fs::path pasta = fs::current_path(erro);
    if (!erro)
        r.pasta = pasta.u8string();
    r.alvo = alvo_dos_links(imagem);
    r.motivo = motivo;
    if (motivo.getconselho() == Motivo::Conselho::Pasta) {
        const fs::path arquivo = r.alvo.empty() ? fs::path(imagem) : fs::u8path(r.alvo);
        r.parecidos = parecidos(arquivo);
        r.pasta_existe = fs::is_directory(arquivo.parent_path(), erro);
    }
    return r;
}

} // namespace

Principal::Principal() {
    Executar();
}

void Principal::Executar() {
    Inicializar();
    if (saida == 0)
        jogo.Iniciar();
}

void Principal::Inicializar() {
    if (!jogo.getbuffer())
        Falha("Could not create the back buffer: out of memory.");
    else if (Configura(jogador, IMAGEM_JOGADOR, X_JOGADOR) &&
             Configura(jogador2, IMAGEM_JOGADOR2, X_JOGADOR2))
        jogo.setjogadores(&jogador, &jogador2);
    imagens.Encerra();
}

bool Principal::Configura(Personagem& personagem, const char* imagem, int x) {
    Motivo motivo;
    personagem.setimg(ImagensDoPreparo::Carrega(imagem, &motivo));
    if (!personagem.getimg()) {
        Falha(Mensagem::Recusa(recusa(imagem, motivo)));
        return false;
    }
    personagem.setbuffer(jogo.getbuffer());
    personagem.seth(TAMANHO_PERSONAGEM);
    personagem.setl(TAMANHO_PERSONAGEM);
    personagem.setx(x);
    personagem.sety(Y_INICIAL);
    personagem.setvx(PASSO);
    personagem.setvy(PASSO);
    return true;
}

void Principal::Falha(const std::string& texto) {
    Mensagem::Mostra(texto);
    saida = -1;
}
