#include "Partida.h"

#include "Bmp.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

#ifndef JOGO_EXECUTAVEL
#error "JOGO_EXECUTAVEL must name the game's executable"
#endif

bool espera_ate(const std::function<bool()>& condicao, std::chrono::milliseconds prazo) {
    const auto fim = Relogio::now() + prazo;
    for (;;) {
        if (condicao())
            return true;
        if (Relogio::now() > fim)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string texto(const Caixa& c) {
    std::ostringstream s;
    s << "(" << c.x << ", " << c.y << ") " << c.l << " x " << c.h;
    return s.str();
}

Cor Quadro::cor(int x, int y) const {
    const std::uint32_t p = rgb[static_cast<std::size_t>(y) * largura + x];
    const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
    if (r < 40 && g < 40 && b < 40)
        return Cor::Fundo;
    if (r > 180 && g < 60 && b > 180)
        return Cor::Rosa;
    if (r > 180 && g < 60 && b < 60)
        return Cor::Um;
    if (b > 180 && r < 60 && g < 60)
        return Cor::Dois;
    return Cor::Outra;
}

Caixa Quadro::caixa(Cor c) const {
    int x0 = largura, y0 = altura, x1 = -1, y1 = -1;
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x)
            if (cor(x, y) == c) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

long Quadro::conta(Cor c) const {
    long n = 0;
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x)
            n += cor(x, y) == c;
    return n;
}

Pasta::Pasta() {
    std::string modelo = (fs::temp_directory_path() / "jogo-janela-XXXXXX").string();
    if (!mkdtemp(modelo.data()))
        throw std::runtime_error("mkdtemp failed");
    raiz = modelo;
}

Pasta::~Pasta() {
    std::error_code erro;
    fs::remove_all(raiz, erro);
}

void Pasta::grava(const std::string& relativo, const std::string& conteudo, bool executavel) {
    const fs::path destino = fs::path(raiz) / relativo;
    fs::create_directories(destino.parent_path());
    std::ofstream(destino, std::ios::binary) << conteudo;
    if (executavel)
        fs::permissions(destino, fs::perms::owner_all);
}

std::string bmp_personagem(bool dois) {
    const int lado = 100, furo = dois ? 10 : 40;
    Bmp b;
    b.largura = b.altura = lado;
    for (int y = lado - 1; y >= 0; --y) // rows run bottom-up
        for (int x = 0; x < lado; ++x) {
            const bool buraco = x >= furo && x < furo + 20 && y >= furo && y < furo + 20;
            // Stored blue, green, red.
            if (buraco)
                b.pixels += std::string("\xff\x00\xff", 3);
            else if (dois)
                b.pixels += std::string("\xe6\x14\x14", 3);
            else
                b.pixels += std::string("\x14\x14\xe6", 3);
        }
    return monta(b);
}

Figura como_aparece(const std::string& bmp) {
    auto le = [&](std::size_t i, int bytes) {
        std::uint32_t v = 0;
        for (int k = bytes - 1; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(bmp.at(i + k));
        return v;
    };
    Figura f;
    const std::size_t inicio = le(10, 4);
    f.lado = static_cast<int>(le(18, 4));
    const std::size_t linha = (f.lado * 3 + 3) / 4 * 4;
    f.rgb.resize(static_cast<std::size_t>(f.lado) * f.lado);
    for (int y = 0; y < f.lado; ++y)
        for (int x = 0; x < f.lado; ++x) {
            const std::size_t i = inicio + (f.lado - 1 - y) * linha + x * 3;
            const std::uint32_t rgb = le(i, 3); // stored blue, green, red
            f.rgb[static_cast<std::size_t>(y) * f.lado + x] = rgb == 0xff00ff ? 0 : rgb;
        }
    return f;
}

Processo::Processo(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env, const std::string& pasta,
                   const std::string& saida) {
    std::vector<std::string> pares;
    for (const auto& [nome, valor] : env)
        pares.push_back(nome + "=" + valor);
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& p : pares)
        envp.push_back(p.data());
    envp.push_back(nullptr);

    id = fork();
    if (id < 0)
        throw std::runtime_error("fork failed");
    if (id == 0) {
        setpgid(0, 0);                    // its own group, so a dialog it starts ends with it
        prctl(PR_SET_PDEATHSIG, SIGKILL); // and never outlives a test runner that was killed
        const int nulo = open("/dev/null", O_RDONLY);
        const int arquivo = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (nulo < 0 || arquivo < 0 || chdir(pasta.c_str()) != 0)
            _exit(126);
        dup2(nulo, 0);
        dup2(arquivo, 1);
        dup2(arquivo, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    setpgid(id, id);
}

Processo::~Processo() {
    if (!status) {
        kill(-id, SIGKILL);
        kill(id, SIGKILL);
        int s;
        waitpid(id, &s, 0);
    }
}

std::optional<int> Processo::espera_fim(std::chrono::milliseconds prazo) {
    espera_ate([&] { return !vivo(); }, prazo);
    return status;
}

bool Processo::vivo() {
    if (status)
        return false;
    int s;
    if (waitpid(id, &s, WNOHANG) == id) {
        status = s;
        kill(-id, SIGKILL); // anything it left behind in its group
        return false;
    }
    return true;
}

Servidor::Servidor(int profundidade) {
    int canal[2];
    if (pipe(canal) != 0)
        throw std::runtime_error("pipe failed");
    id = fork();
    if (id == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(canal[0]);
        const int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, 0);
        dup2(nulo, 1);
        dup2(nulo, 2);
        const std::string fd = std::to_string(canal[1]);
        const std::string tela = "1024x768x" + std::to_string(profundidade);
        // A huge auto-repeat delay: held XTEST keys would otherwise repeat, letting go of the
        // key for a moment each time.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", tela.c_str(), "-ardelay",
               "3600000", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(canal[1]);
    std::string numero;
    const auto fim = Relogio::now() + PRAZO;
    while (Relogio::now() < fim) {
        pollfd p{canal[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        if (read(canal[0], &c, 1) != 1 || c == '\n')
            break;
        numero += c;
    }
    close(canal[0]);
    if (numero.empty())
        throw std::runtime_error("Xvfb did not start");
    display = ":" + numero;
}

Servidor::~Servidor() {
    if (id > 0) {
        kill(id, SIGTERM);
        int s;
        if (!espera_ate([&] { return waitpid(id, &s, WNOHANG) == id; }, std::chrono::seconds(10))) {
            kill(id, SIGKILL);
            waitpid(id, &s, 0);
        }
    }
}

namespace {

int ignora_erro_x(Display*, XErrorEvent*) {
    return 0;
}

// A stand-in for the message dialog: notes its text and holds, as the real one does, until the
// test lets it go; then answers as if OK were pressed.
const char* XMESSAGE = R"(#!/bin/sh
printf '%s\n' "$@" > "$JOGO_TESTE/mensagem.tmp"
/bin/mv "$JOGO_TESTE/mensagem.tmp" "$JOGO_TESTE/mensagem.txt"
while [ ! -e "$JOGO_TESTE/continua" ]; do /bin/sleep 0.02; done
exit 101
)";

} // namespace

Partida::Partida(const Opcoes& o) : opcoes(o) {
    XSetErrorHandler(ignora_erro_x);
    if (opcoes.imagens) {
        dir.grava("Arquivos/Imagens/Objeto1.bmp", bmp_personagem(false));
        dir.grava("Arquivos/Imagens/Objeto2.bmp", bmp_personagem(true));
    }
    fs::create_directories(dir.caminho() + "/bin");
    if (opcoes.xmessage_que_espera)
        dir.grava("bin/xmessage", XMESSAGE, true);
    if (opcoes.profundidade > 0) {
        servidor.emplace(opcoes.profundidade);
        espera_ate([&] { return (dpy = XOpenDisplay(servidor->nome().c_str())) != nullptr; });
        if (!dpy)
            throw std::runtime_error("cannot connect to Xvfb");
    }
}

Partida::~Partida() {
    if (dpy) {
        solta_todas();
        XCloseDisplay(dpy);
    }
    processo.reset();
    servidor.reset();
}

void Partida::inicia() {
    // A clean environment: no user configuration, and a PATH with no real dialog program, so
    // the library's messages come to standard output unless the stand-in is there.
    std::map<std::string, std::string> env{
        {"HOME", dir.caminho()}, {"PATH", dir.caminho() + "/bin"}, {"JOGO_TESTE", dir.caminho()}};
    if (servidor)
        env["DISPLAY"] = servidor->nome();
    for (const auto& [nome, valor] : opcoes.env)
        env[nome] = valor;
    std::vector<std::string> argv = opcoes.prefixo;
    argv.push_back(opcoes.executavel.empty() ? JOGO_EXECUTAVEL : opcoes.executavel);
    processo.emplace(argv, env, dir.caminho(), dir.caminho() + "/saida.txt");
}

namespace {

// The viewable top-level windows of class `classe`.
std::vector<Window> janelas_da_classe(Display* dpy, const std::string& classe) {
    std::vector<Window> achadas;
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &raiz, &pai, &filhos, &n))
        return achadas;
    for (unsigned i = 0; i < n; ++i) {
        XClassHint dica{};
        XWindowAttributes a;
        if (XGetClassHint(dpy, filhos[i], &dica)) {
            if (dica.res_class && strcasecmp(dica.res_class, classe.c_str()) == 0 &&
                XGetWindowAttributes(dpy, filhos[i], &a) && a.map_state == IsViewable)
                achadas.push_back(filhos[i]);
            XFree(dica.res_name);
            XFree(dica.res_class);
        }
    }
    if (filhos)
        XFree(filhos);
    return achadas;
}

bool do_tamanho_do_jogo(Display* dpy, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.width == 800 && a.height == 600;
}

} // namespace

bool Partida::acha_janela(std::chrono::milliseconds prazo) {
    espera_ate(
        [&] {
            if (acabou())
                return true;
            for (Window w : janelas_da_classe(dpy, opcoes.classe))
                if (do_tamanho_do_jogo(dpy, w))
                    win = w;
            return win != 0;
        },
        prazo);
    if (!win)
        return false;
    // With no window manager the focus follows the pointer, and only a pointer that moves in
    // gives a new window the focus.
    XWindowAttributes a;
    XGetWindowAttributes(dpy, win, &a);
    XTestFakeMotionEvent(dpy, -1, 1020, 765, 0);
    XSync(dpy, False);
    XTestFakeMotionEvent(dpy, -1, a.x + a.width / 2, a.y + a.height / 2, 0);
    XSync(dpy, False);
    return true;
}

bool Partida::fecha_caixa_de_mensagem(std::chrono::milliseconds prazo) {
    Window caixa = 0;
    espera_ate(
        [&] {
            if (acabou())
                return true;
            for (Window w : janelas_da_classe(dpy, opcoes.classe)) {
                XWindowAttributes a;
                if (!do_tamanho_do_jogo(dpy, w) && XGetWindowAttributes(dpy, w, &a) && a.x >= 0 &&
                    a.y >= 0 && a.width > 50 && a.height > 30)
                    caixa = w;
            }
            return caixa != 0;
        },
        prazo);
    if (!caixa)
        return false;
    // The box takes the focus once the pointer is on it, and Return presses its default button;
    // a press that came before it had the focus is tried again.
    auto aberta = [&](XWindowAttributes& a) {
        return XGetWindowAttributes(dpy, caixa, &a) && a.map_state == IsViewable;
    };
    return espera_ate(
        [&] {
            XWindowAttributes a;
            if (!aberta(a))
                return true;
            XTestFakeMotionEvent(dpy, -1, a.x + a.width / 2, a.y + a.height / 2, 0);
            segura(XK_Return);
            solta(XK_Return);
            return espera_ate([&] { return !aberta(a); }, std::chrono::milliseconds(500));
        },
        prazo);
}

Quadro Partida::captura() {
    Quadro q;
    XWindowAttributes a;
    if (!win || !XGetWindowAttributes(dpy, win, &a))
        return q;
    XImage* img = XGetImage(dpy, win, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img)
        return q;
    q.largura = a.width;
    q.altura = a.height;
    q.rgb.resize(static_cast<std::size_t>(a.width) * a.height);
    auto canal = [](unsigned long p, unsigned long mascara) {
        int desloca = 0, bits = 0;
        while (mascara && !(mascara >> desloca & 1))
            ++desloca;
        while (mascara >> (desloca + bits) & 1)
            ++bits;
        const unsigned long v = (p & mascara) >> desloca;
        return bits ? static_cast<std::uint32_t>(v * 255 / ((1ul << bits) - 1)) : 0u;
    };
    for (int y = 0; y < a.height; ++y) {
        const char* linha = img->data + static_cast<std::ptrdiff_t>(y) * img->bytes_per_line;
        for (int x = 0; x < a.width; ++x) {
            unsigned long p;
            if (img->bits_per_pixel == 32) {
                std::uint32_t v;
                std::memcpy(&v, linha + x * 4, 4);
                p = v;
            } else if (img->bits_per_pixel == 16) {
                std::uint16_t v;
                std::memcpy(&v, linha + x * 2, 2);
                p = v;
            } else {
                p = XGetPixel(img, x, y);
            }
            q.rgb[static_cast<std::size_t>(y) * a.width + x] = canal(p, img->red_mask) << 16 |
                                                               canal(p, img->green_mask) << 8 |
                                                               canal(p, img->blue_mask);
        }
    }
    XDestroyImage(img);
    return q;
}

void Partida::segura(KeySym tecla) {
    const KeyCode codigo = XKeysymToKeycode(dpy, tecla);
    XTestFakeKeyEvent(dpy, codigo, True, 0);
    XSync(dpy, False);
    seguradas.push_back(codigo);
}

void Partida::solta(KeySym tecla) {
    const KeyCode codigo = XKeysymToKeycode(dpy, tecla);
    XTestFakeKeyEvent(dpy, codigo, False, 0);
    XSync(dpy, False);
    seguradas.erase(std::remove(seguradas.begin(), seguradas.end(), codigo), seguradas.end());
}

void Partida::solta_todas() {
    for (KeyCode codigo : seguradas)
        XTestFakeKeyEvent(dpy, codigo, False, 0);
    seguradas.clear();
    XSync(dpy, False);
}

void Partida::pede_fechar() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, win, False, NoEventMask, &e);
    XSync(dpy, False);
}

bool Partida::espera_quadro(const std::function<bool(const Quadro&)>& condicao,
                            std::chrono::milliseconds prazo) {
    bool viu = false;
    espera_ate(
        [&] {
            visto = captura();
            viu = visto.largura > 0 && condicao(visto);
            return viu || acabou();
        },
        prazo);
    return viu;
}

bool Partida::mostra_os_dois(const std::string& dados, std::chrono::milliseconds prazo) {
    return mostra(dados + "/Arquivos/Imagens/Objeto1.bmp", dados + "/Arquivos/Imagens/Objeto2.bmp",
                  prazo);
}

bool Partida::mostra(const std::string& arquivo_um, const std::string& arquivo_dois,
                     std::chrono::milliseconds prazo) {
    const Figura um = como_aparece(le_arquivo(arquivo_um));
    const Figura dois = como_aparece(le_arquivo(arquivo_dois));
    auto mostra = [](const Quadro& q, const Figura& f, int x0, int y0) {
        for (int y = 0; y < f.lado; ++y)
            for (int x = 0; x < f.lado; ++x)
                if (q.rgb[static_cast<std::size_t>(y0 + y) * q.largura + x0 + x] !=
                    f.rgb[static_cast<std::size_t>(y) * f.lado + x])
                    return false;
        return true;
    };
    return espera_quadro(
        [&](const Quadro& q) {
            return q.largura == 800 && q.altura == 600 && mostra(q, um, 250, 250) &&
                   mostra(q, dois, 450, 250);
        },
        prazo);
}

std::string le_arquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Partida::le(const std::string& relativo) const {
    return le_arquivo(dir.caminho() + "/" + relativo);
}

std::string Partida::relato() {
    std::ostringstream s;
    if (!processo)
        s << "the game was never started";
    else if (processo->vivo())
        s << "the game is still running";
    else if (const int status = *processo->espera_fim(); WIFSIGNALED(status))
        s << "the game died of signal " << WTERMSIG(status);
    else
        s << "the game exited with status " << WEXITSTATUS(status);
    s << "; it said: \"" << saida() << "\"";
    const std::string log = le("valgrind.log");
    if (!log.empty())
        s << "\nvalgrind.log:\n" << log;
    return s.str();
}

bool Partida::mensagem_aberta() const {
    return fs::exists(dir.caminho() + "/mensagem.txt");
}

void Partida::fecha_mensagem() {
    dir.grava("continua", "");
}
