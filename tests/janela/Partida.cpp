/*
 * Runs a program in a scratch directory against a private X server, sends it synthetic input and
 * reads its window back as pixels. Building a Partida writes the files and connects to the server;
 * `inicia` then starts the program, and `acha_janela` must find its window before frames can be
 * captured or a close requested. Waits on the program, its windows and its frames are built on
 * `espera_ate`, and those of Partida also stop when the program has ended. Captures, key events
 * and window searches share one display connection, which is closed before the program and the
 * server are ended.
 */
#include "Partida.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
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
#include <utility>

namespace fs = std::filesystem;

#ifndef JOGO_XVFB
#error "JOGO_XVFB must name the X server to start"
#endif

// The condition is tested before the clock, so it runs at least once even with a zero deadline.
// The deadline is only looked at between tests: a condition that blocks is not interrupted.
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

// The colon keeps a field from matching a longer name that starts with it. From "VmRSS:     1234
// kB", `stol` skips the blanks, stops at the unit and gives 1234. An ended process that has not
// been reaped has no such line, so it also gives -1.
long memoria_kib(pid_t pid, const char* campo) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    const std::string prefixo = std::string(campo) + ":";
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind(prefixo, 0) == 0)
            return std::stol(linha.substr(prefixo.size()));
    return -1;
}

Processo::Processo(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env, const std::string& pasta,
                   const std::string& saida, const std::vector<int>& ignorados) {
    // `envp` and `args` hold bare pointers into `pares` and `copias`, so neither vector may change
    // once the pointers are taken. An entry HOME with value /x becomes "HOME=/x".
    std::vector<std::string> pares;
    pares.reserve(env.size());
    for (const auto& [nome, valor] : env) {
        pares.push_back(nome);
        pares.back().append(1, '=').append(valor);
    }
    std::vector<char*> args, envp;
    std::vector<std::string> copias(argv); // execve takes non-const strings
    for (auto& a : copias)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& p : pares)
        envp.push_back(p.data());
    envp.push_back(nullptr);

    // Forked only once both vectors are built: the child must not allocate before exec.
    id = fork(); // NOLINT(cppcoreguidelines-prefer-member-initializer)
    if (id < 0)
        throw std::runtime_error("fork failed");
    if (id == 0) {
        setpgid(0, 0);                    // its own group, so a dialog it starts ends with it
        prctl(PR_SET_PDEATHSIG, SIGKILL); // and never outlives a test runner that was killed
        const int nulo = open("/dev/null", O_RDONLY);
        const int arquivo = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output file is opened before the change of directory, so a relative `saida` is
        // resolved against the caller's directory, while a relative program path is resolved
        // against `pasta`. Status 126 means the setup failed, 127 that the program could not be
        // executed.
        if (nulo < 0 || arquivo < 0 || chdir(pasta.c_str()) != 0)
            _exit(126);
        dup2(nulo, 0);
        dup2(arquivo, 1);
        dup2(arquivo, 2);
        // As a terminal starts it, whatever the test runner was started with.
        (void)std::signal(SIGINT, SIG_DFL);
        (void)std::signal(SIGTERM, SIG_DFL);
        // An ignored signal stays ignored across exec. This comes after the two defaults, so
        // listing SIGINT or SIGTERM here overrides them.
        for (int sinal : ignorados)
            (void)std::signal(sinal, SIG_IGN);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // Parent and child both set the group, since either may run first. Without this call, a kill
    // of the group right after construction could find no such group.
    setpgid(id, id);
}

// An empty `status` means the child has not been reaped, so its pid cannot have been reused and
// may still be signalled. The final `waitpid` keeps it from staying behind as a zombie.
Processo::~Processo() {
    if (!status) {
        kill(-id, SIGKILL);
        kill(id, SIGKILL);
        int s = 0;
        waitpid(id, &s, 0);
    }
}

// The result of the wait is not needed: `vivo` fills `status` when it sees the end, and on a
// timeout it is still empty.
std::optional<int> Processo::espera_fim(std::chrono::milliseconds prazo) {
    espera_ate([&] { return !vivo(); }, prazo);
    return status;
}

// This is where a normal end is noticed and the process reaped. Once `status` is set the pid is
// never waited for or signalled again, because the system may give it to another process.
bool Processo::vivo() {
    if (status)
        return false;
    int s = 0;
    if (waitpid(id, &s, WNOHANG) == id) {
        status = s;
        kill(-id, SIGKILL); // anything it left behind in its group
        return false;
    }
    return true;
}

// With -displayfd the server writes its display number and a newline to the pipe once it is ready
// for connections. Reading it therefore gives the address and also waits for startup.
Servidor::Servidor(int profundidade, const ModoDoServidor& modo) {
    int canal[2];
    if (pipe(canal) != 0)
        throw std::runtime_error("pipe failed");
    // `args` keeps pointers into `fd`, `tela` and `modo.display`, so these strings must live until
    // the exec.
    const std::string fd = std::to_string(canal[1]);
    const std::string tela = "1024x768x" + std::to_string(profundidade);
    // A huge auto-repeat delay: held XTEST keys would otherwise repeat, letting go of the key for
    // a moment each time.
    std::vector<const char*> args = {"Xvfb",       "-displayfd", fd.c_str(), "-screen",   "0",
                                     tela.c_str(), "-ardelay",   "3600000",  "-nolisten", "tcp"};
    if (!modo.reinicia)
        args.push_back("-noreset");
    if (modo.sem_memoria_compartilhada)
        args.insert(args.end(), {"-extension", "MIT-SHM"});
    if (!modo.display.empty())
        args.insert(args.begin() + 1, modo.display.c_str());
    args.push_back(nullptr);
    id = fork();
    if (id == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // on which it removes its lock file and socket
        close(canal[0]);
        const int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, 0);
        dup2(nulo, 1);
        dup2(nulo, 2);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): execv takes non-const strings
        execv(JOGO_XVFB, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    // The parent must drop its copy of the write end. Otherwise a server that dies early would
    // never produce end of file, and the loop below would run to its deadline.
    close(canal[1]);
    std::string numero;
    const auto fim = Relogio::now() + PRAZO;
    while (Relogio::now() < fim) {
        // Polling in slices of 100 ms lets the loop check its deadline, which a plain blocking
        // read would not. The bytes "99" and a newline become ":99".
        pollfd p{canal[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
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
        int s = 0;
        // The polled `waitpid` also reaps the server, so a second wait is needed only after
        // SIGKILL.
        if (!espera_ate([&] { return waitpid(id, &s, WNOHANG) == id; }, std::chrono::seconds(10))) {
            kill(id, SIGKILL);
            waitpid(id, &s, 0);
        }
    }
}

namespace {

// Xlib's default handler ends the whole process on a protocol error. A window can vanish between
// being listed and being queried, so errors are dropped here and callers go by the return values
// of the Xlib calls.
int ignora_erro_x(Display* /*unused*/, XErrorEvent* /*unused*/) {
    return 0;
}

// A stand-in for the message dialog: notes its locale and its words, and holds, as the real one
// does, until the test lets it go; then answers as if OK were pressed.
const char* XMESSAGE = R"(#!/bin/sh
printf '%s\n' "LC_ALL=$LC_ALL" "$@" > "$JOGO_TESTE/mensagem.tmp"
/bin/mv "$JOGO_TESTE/mensagem.tmp" "$JOGO_TESTE/mensagem.txt"
while [ ! -e "$JOGO_TESTE/continua" ]; do /bin/sleep 0.02; done
exit 101
)";

} // namespace

Partida::Partida(Opcoes o) : opcoes(std::move(o)) {
    XSetErrorHandler(ignora_erro_x);
    for (const auto& [relativo, conteudo] : opcoes.arquivos)
        dir.grava(relativo, conteudo);
    fs::create_directories(dir.caminho() + "/bin");
    fs::create_directories(dir.caminho() + "/tmp");
    if (opcoes.xmessage_que_espera)
        dir.grava("bin/xmessage", XMESSAGE, true);
    // With depth 0 there is no server and `dpy` stays null, so the methods that use the display
    // must not be called. The program then gets a DISPLAY only if `opcoes.env` gives one.
    if (opcoes.profundidade > 0) {
        servidor.emplace(opcoes.profundidade, opcoes.servidor);
        espera_ate([&] { return (dpy = XOpenDisplay(servidor->nome().c_str())) != nullptr; });
        if (!dpy)
            throw std::runtime_error("cannot connect to Xvfb");
    }
}

Partida::~Partida() {
    // Keys are released while the connection is still open. The program ends before its server, so
    // it does not see the display disappear, and the scratch directory goes last, with the
    // members.
    if (dpy) {
        solta_todas();
        XCloseDisplay(dpy);
    }
    processo.reset();
    servidor.reset();
}

void Partida::inicia() {
    // A clean environment: no user configuration, and a PATH with no real dialog program, so
    // the library's messages come to standard output unless the stand-in is there. What it
    // makes in TMPDIR (valgrind its FIFOs) is the scratch directory's, whatever becomes of it.
    std::map<std::string, std::string> env{{"HOME", dir.caminho()},
                                           {"PATH", dir.caminho() + "/bin"},
                                           {"JOGO_TESTE", dir.caminho()},
                                           {"TMPDIR", dir.caminho() + "/tmp"}};
    if (servidor)
        env["DISPLAY"] = servidor->nome();
    // Applied last, so a test's own variables replace the defaults above, PATH and DISPLAY
    // included.
    for (const auto& [nome, valor] : opcoes.env)
        env[nome] = valor;
    if (opcoes.executavel.empty())
        throw std::logic_error("no program to start");
    // The first element is what gets executed, without a PATH search, so a prefix must start with
    // a path: {"/usr/bin/valgrind", "-q"} and "/x/jogo" give three arguments. Starting again ends
    // a program that still runs and empties saida.txt.
    std::vector<std::string> argv = opcoes.prefixo;
    argv.push_back(opcoes.executavel);
    processo.emplace(argv, env, dir.caminho(), dir.caminho() + "/saida.txt",
                     opcoes.sinais_ignorados);
}

// Only direct children of the root are examined, which is where top-level windows are when no
// window manager reparents them. The class is compared without regard to case, and the order is
// the server's stacking order, bottom first.
std::vector<Window> janelas_da_classe(Display* dpy, const std::string& classe) {
    std::vector<Window> achadas;
    Window raiz = 0, pai = 0, *filhos = nullptr;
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

namespace {

bool do_tamanho(Display* dpy, Window w, int largura, int altura) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.width == largura && a.height == altura;
}

} // namespace

bool Partida::acha_janela(std::chrono::milliseconds prazo) {
    // The wait also ends when the program does, so success is judged by `win` and not by the
    // result of the wait. If several windows match, the last one, highest in the stack, is kept.
    espera_ate(
        [&] {
            if (acabou())
                return true;
            for (Window w : janelas_da_classe(dpy, opcoes.classe))
                if (do_tamanho(dpy, w, opcoes.largura, opcoes.altura))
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
    // The pointer is first parked near the far corner of the 1024 x 768 screen, so that the second
    // move crosses the window's border even if the pointer was already inside. An 800 x 600 window
    // at (0, 0) then gets it at (400, 300).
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
                // A box is told from the main window by its different size; windows of at most 50
                // pixels in width or 30 in height, or placed at negative coordinates, are passed
                // over.
                if (!do_tamanho(dpy, w, opcoes.largura, opcoes.altura) &&
                    XGetWindowAttributes(dpy, w, &a) && a.x >= 0 && a.y >= 0 && a.width > 50 &&
                    a.height > 30)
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
    // Each round moves the pointer in, presses Return and gives the box half a second to go away
    // before the next try. A destroyed box fails the attribute query and so counts as closed.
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

// A failed capture returns an empty frame with `largura` 0, which callers must check before
// reading pixels.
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
    // Stretches one colour channel to 8 bits, whatever its mask. With the 16-bit red mask 0xf800
    // the shift is 11 and the width 5 bits, so a stored 31 becomes 255 and 16 becomes 16 * 255 /
    // 31 = 131. An empty mask gives 0.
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
        // Rows are stepped by `bytes_per_line` because they may be padded beyond the width times
        // the pixel size.
        const char* linha = img->data + static_cast<std::ptrdiff_t>(y) * img->bytes_per_line;
        for (int x = 0; x < a.width; ++x) {
            unsigned long p = 0;
            if (img->bits_per_pixel == 32) {
                std::uint32_t v = 0;
                std::memcpy(&v, linha + static_cast<std::ptrdiff_t>(x) * 4, 4);
                p = v;
            } else if (img->bits_per_pixel == 16) {
                std::uint16_t v = 0;
                std::memcpy(&v, linha + static_cast<std::ptrdiff_t>(x) * 2, 2);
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

// Only the key itself is pressed, without modifiers: XK_W and XK_w normally share a keycode and
// act alike. The code is remembered so that the key can be released even if the test stops early.
void Partida::segura(KeySym tecla) {
    const KeyCode codigo = XKeysymToKeycode(dpy, tecla);
    if (codigo == 0) {
        const char* nome = XKeysymToString(tecla);
        throw std::runtime_error(std::string("the server has no key for ") +
                                 (nome ? nome : std::to_string(tecla)));
    }
    XTestFakeKeyEvent(dpy, codigo, True, 0);
    XSync(dpy, False);
    seguradas.push_back(codigo);
}

void Partida::solta(KeySym tecla) {
    const KeyCode codigo = XKeysymToKeycode(dpy, tecla);
    XTestFakeKeyEvent(dpy, codigo, False, 0);
    XSync(dpy, False);
    // Removes every entry for the key, since the server knows it only as up or down: one release
    // undoes repeated presses.
    seguradas.erase(std::remove(seguradas.begin(), seguradas.end(), codigo), seguradas.end());
}

void Partida::solta_todas() {
    for (KeyCode codigo : seguradas)
        XTestFakeKeyEvent(dpy, codigo, False, 0);
    seguradas.clear();
    XSync(dpy, False);
}

// Sends the program the message a window manager would send when the user closes the window. With
// an empty event mask it goes to the client that created the window, and format 32 makes Xlib read
// `data` as longs.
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
            // The frame is stored before it is judged, so after a failure `ultimo` shows what was
            // really on screen. The condition is never called with an empty frame and may read
            // pixels freely.
            visto = captura();
            viu = visto.largura > 0 && condicao(visto);
            return viu || acabou();
        },
        prazo);
    return viu;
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

// `vivo` has already recorded the status when it answers false, so `espera_fim` returns at once
// and always holds a value there.
std::string Partida::relato() {
    std::ostringstream s;
    if (!processo)
        s << "it was never started";
    else if (processo->vivo())
        s << "it is still running";
    else if (const int status = *processo->espera_fim(); WIFSIGNALED(status))
        s << "it died of signal " << WTERMSIG(status);
    else
        s << "it exited with status " << WEXITSTATUS(status);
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

// Empty until `acha_janela` has found the window, and also when the window has no class to read.
std::string Partida::classe_da_janela() const {
    XClassHint dica{};
    if (!win || !XGetClassHint(dpy, win, &dica))
        return "";
    std::string classe = dica.res_class ? dica.res_class : "";
    XFree(dica.res_name);
    XFree(dica.res_class);
    return classe;
}
