// lancador.exe: starts the installed game on Windows, as the jogo command does on Linux. The game
// reads Arquivos\Imagens\Objeto1.bmp and Objeto2.bmp from the folder it starts in, so it starts in
// a private folder under %TEMP% holding each picture: the player's own, from
// %APPDATA%\Jogo\Arquivos\Imagens, when there is one, and the game's own, kept beside this
// program, otherwise. Windows lets no ordinary user make symbolic links, so each is a hard link
// (or, on another drive, a copy) made in that new folder alone; the player's files are only ever
// read. JOGO_ORIGEM_<name> tells the game which file each one is, so that a refusal names it.
// The folder goes when the game ends; the game's exit status is passed on.
#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

const wchar_t* const FIGURAS[] = {L"Objeto1.bmp", L"Objeto2.bmp"};
constexpr int FALHA = -1; // what the game itself exits with when it cannot start

std::wstring erro_do_sistema(DWORD codigo) {
    wchar_t* texto = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::wstring s = n ? std::wstring(texto, n) : L"error " + std::to_wstring(codigo);
    LocalFree(texto);
    while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L'.'))
        s.pop_back();
    return s;
}

int desiste(const std::wstring& texto) {
    MessageBoxW(nullptr, texto.c_str(), L"Jogo", MB_OK | MB_ICONERROR);
    return FALHA;
}

std::wstring pasta_do_jogador() {
    wchar_t* appdata = nullptr;
    std::wstring pasta;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appdata)))
        pasta = std::wstring(appdata) + L"\\Jogo\\Arquivos\\Imagens";
    CoTaskMemFree(appdata);
    return pasta;
}

std::wstring pasta_deste_programa() {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0)
            return {};
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    return caminho.substr(0, caminho.find_last_of(L'\\'));
}

// The file `nome` in `pasta` with its name as the folder spells it (Windows finds objeto1.bmp
// for Objeto1.bmp); empty when there is none.
std::wstring acha(const std::wstring& pasta, const std::wstring& nome) {
    WIN32_FIND_DATAW achado;
    const HANDLE busca = FindFirstFileW((pasta + L"\\" + nome).c_str(), &achado);
    if (busca == INVALID_HANDLE_VALUE)
        return {};
    FindClose(busca);
    return pasta + L"\\" + achado.cFileName;
}

// Files that look like the picture `nome` to a player but are not it, such as Objeto1.bmp.png,
// which Explorer shows as Objeto1.bmp while it hides known extensions.
std::vector<std::wstring> parecidas(const std::wstring& pasta, const std::wstring& nome) {
    std::vector<std::wstring> achadas;
    const std::wstring base = nome.substr(0, nome.find_last_of(L'.'));
    WIN32_FIND_DATAW achado;
    const HANDLE busca = FindFirstFileW((pasta + L"\\" + base + L".*").c_str(), &achado);
    if (busca == INVALID_HANDLE_VALUE)
        return achadas;
    do {
        if (!(achado.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            achadas.emplace_back(achado.cFileName);
    } while (FindNextFileW(busca, &achado));
    FindClose(busca);
    return achadas;
}

// A folder of its own, new, under %TEMP%: nothing else can be in it.
std::wstring pasta_nova() {
    wchar_t temporarios[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temporarios);
    if (n == 0 || n > MAX_PATH)
        return {};
    const ULONGLONG semente = GetTickCount64() ^ (ULONGLONG{GetCurrentProcessId()} << 32);
    for (ULONGLONG i = 0; i < 100; ++i) {
        wchar_t nome[32];
        wsprintfW(nome, L"jogo.%08lx",
                  static_cast<unsigned long>((semente + i * 7919) & 0xffffffff));
        const std::wstring pasta = std::wstring(temporarios) + nome;
        if (CreateDirectoryW(pasta.c_str(), nullptr))
            return pasta;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

// What executa() made, removed again: the links first, then the folders, innermost first.
struct Arrumacao {
    std::vector<std::wstring> arquivos, pastas;
    ~Arrumacao() {
        for (const std::wstring& a : arquivos)
            DeleteFileW(a.c_str());
        for (auto p = pastas.rbegin(); p != pastas.rend(); ++p)
            RemoveDirectoryW(p->c_str());
    }
};

int executa() {
    const std::wstring aqui = pasta_deste_programa();
    const std::wstring proprias = pasta_do_jogador();
    if (aqui.empty() || proprias.empty())
        return desiste(L"Could not find the game's folder or your AppData folder: " +
                       erro_do_sistema(GetLastError()) + L".");
    const std::wstring padroes = aqui + L"\\Arquivos\\Imagens";

    // Every picture chosen before anything is made, so that a misnamed one is said first.
    std::wstring origens[2];
    for (int i = 0; i < 2; ++i) {
        origens[i] = acha(proprias, FIGURAS[i]);
        if (!origens[i].empty())
            continue;
        const std::vector<std::wstring> outras = parecidas(proprias, FIGURAS[i]);
        if (!outras.empty()) {
            std::wstring nomes;
            for (const std::wstring& o : outras)
                nomes += (nomes.empty() ? L"\"" : L", \"") + o + L"\"";
            return desiste(L"There is no " + std::wstring(FIGURAS[i]) + L" in your pictures " +
                           L"folder \"" + proprias + L"\", but there is " + nomes +
                           L". The game reads only a BMP file named " + FIGURAS[i] +
                           L" exactly: rename it so if it is a BMP file, or in Paint open it and " +
                           L"\"Save as\" a \"24-bit Bitmap\" named " + FIGURAS[i] +
                           L". File Explorer hides the end of a name, such as .png, unless " +
                           L"\"File name extensions\" is ticked under View.");
        }
        origens[i] = padroes + L"\\" + FIGURAS[i];
    }

    Arrumacao feito;
    const std::wstring pasta = pasta_nova();
    if (pasta.empty())
        return desiste(L"Could not make a folder for the game in your Temp folder: " +
                       erro_do_sistema(GetLastError()) + L".");
    feito.pastas = {pasta, pasta + L"\\Arquivos", pasta + L"\\Arquivos\\Imagens"};
    for (std::size_t k = 1; k < feito.pastas.size(); ++k)
        if (!CreateDirectoryW(feito.pastas[k].c_str(), nullptr))
            return desiste(L"Could not make the folder \"" + feito.pastas[k] + L"\": " +
                           erro_do_sistema(GetLastError()) + L".");
    for (int i = 0; i < 2; ++i) {
        const std::wstring destino = feito.pastas.back() + L"\\" + FIGURAS[i];
        // A missing picture is left missing: the game says so, naming it.
        if (GetFileAttributesW(origens[i].c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (!CreateHardLinkW(destino.c_str(), origens[i].c_str(), nullptr) &&
                !CopyFileW(origens[i].c_str(), destino.c_str(), TRUE))
                return desiste(L"Could not read the picture \"" + origens[i] + L"\": " +
                               erro_do_sistema(GetLastError()) + L".");
            feito.arquivos.push_back(destino);
        }
        SetEnvironmentVariableW((L"JOGO_ORIGEM_" + std::wstring(FIGURAS[i])).c_str(),
                                origens[i].c_str());
    }

    const std::wstring jogo = aqui + L"\\jogo.exe";
    std::wstring linha = L"\"" + jogo + L"\"";
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo{};
    if (!CreateProcessW(jogo.c_str(), linha.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        pasta.c_str(), &inicio, &processo))
        return desiste(L"Could not start \"" + jogo + L"\": " + erro_do_sistema(GetLastError()) +
                       L".");
    CloseHandle(processo.hThread);
    WaitForSingleObject(processo.hProcess, INFINITE);
    DWORD saida = static_cast<DWORD>(FALHA);
    GetExitCodeProcess(processo.hProcess, &saida);
    CloseHandle(processo.hProcess);
    return static_cast<int>(saida);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return executa();
}
