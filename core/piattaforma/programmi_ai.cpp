#include "piattaforma/programmi_ai.h"

#include "piattaforma/piattaforma.h"

#if !defined(__APPLE__)
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#endif

namespace velmora::Piattaforma {

std::string cartellaClaudeDesktop() { return supporto() + "/Claude/claude-code"; }

const char* programmaClaudeDesktop() { return "claude.app/Contents/MacOS/claude"; }

#if !defined(__APPLE__)

namespace {

std::string_view senzaBlank(std::string_view s) {
    const auto inizio = s.find_first_not_of(" \t\r");
    if (inizio == std::string_view::npos) return {};
    return s.substr(inizio, s.find_last_not_of(" \t\r") - inizio + 1);
}

// The folder that "prefix=" in ~/.npmrc names, where npm then installs programs under
// "bin"; a value that is no absolute path after "~" and ${HOME} are expanded counts as none.
// Of several, the last one counts, as npm reads the file.
std::optional<std::string> prefissoNpm(const std::string& h) {
    const auto testo = leggiPiccolo(h + "/.npmrc", 1 << 20);
    if (!testo) return std::nullopt;
    std::optional<std::string> prefisso;
    std::string_view resto = *testo;
    while (!resto.empty()) {
        const size_t a = resto.find('\n');
        const std::string_view riga = senzaBlank(resto.substr(0, a));
        resto = a == std::string_view::npos ? std::string_view{} : resto.substr(a + 1);
        const size_t uguale = riga.find('=');
        if (riga.empty() || riga.front() == ';' || riga.front() == '#' || uguale == std::string_view::npos ||
            senzaBlank(riga.substr(0, uguale)) != "prefix")
            continue;
        std::string_view v = senzaBlank(riga.substr(uguale + 1));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        std::string p(v);
        if (p == "~" || p.starts_with("~/"))
            p = h + p.substr(1);
        else if (p.starts_with("${HOME}"))
            p = h + p.substr(7);
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        prefisso = p.starts_with("/") ? std::optional(p) : std::nullopt;
    }
    return prefisso;
}

// nvm's Node.js versions ("v20.11.1"), the newest first: compared as numbers piece by piece.
std::vector<std::string> versioniNvm(const std::string& h) {
    const std::string cartella = h + "/.nvm/versions/node";
    std::vector<std::pair<std::vector<unsigned>, std::string>> versioni;
    DIR* d = ::opendir(cartella.c_str());
    if (!d) return {};
    while (const dirent* e = ::readdir(d)) {
        const std::string nome = e->d_name;
        if (nome == "." || nome == "..") continue;
        std::vector<unsigned> numeri;
        std::string_view resto = std::string_view(nome).substr(nome.starts_with("v") ? 1 : 0);
        while (!resto.empty()) {
            const size_t punto = resto.find('.');
            const std::string_view pezzo = resto.substr(0, punto);
            unsigned n = 0;
            std::from_chars(pezzo.data(), pezzo.data() + pezzo.size(), n);
            numeri.push_back(n);
            resto = punto == std::string_view::npos ? std::string_view{} : resto.substr(punto + 1);
        }
        versioni.emplace_back(std::move(numeri), cartella + "/" + nome + "/bin");
    }
    ::closedir(d);
    std::sort(versioni.begin(), versioni.end(), [](const auto& a, const auto& b) { return a > b; });
    std::vector<std::string> r;
    for (auto& v : versioni) r.push_back(std::move(v.second));
    return r;
}

// Where the usual ways of installing a command-line program on Linux put it, after the
// user's own ~/.local/bin: npm's own prefix, the one ~/.npmrc sets and nvm's versions;
// Volta, Bun and pnpm; Homebrew on Linux; the system's folders; snaps.
std::vector<std::string> cartelleComuni(const std::string& h) {
    std::vector<std::string> c{h + "/.npm-global/bin"};
    if (auto p = prefissoNpm(h)) c.push_back(*p + "/bin");
    for (auto& v : versioniNvm(h)) c.push_back(std::move(v));
    for (const std::string& altra : {h + "/.volta/bin", h + "/.bun/bin", h + "/.local/share/pnpm",
                                     std::string("/home/linuxbrew/.linuxbrew/bin"), std::string("/usr/local/bin"),
                                     std::string("/usr/bin"), std::string("/snap/bin")})
        c.push_back(altra);
    return c;
}

// The absolute folders of PATH, in order, each once.
std::vector<std::string> cartelleDelPath() {
    std::vector<std::string> r;
    const char* path = std::getenv("PATH");
    std::string_view resto = path ? path : "";
    while (!resto.empty()) {
        const size_t due = resto.find(':');
        std::string cartella(resto.substr(0, due));
        resto = due == std::string_view::npos ? std::string_view{} : resto.substr(due + 1);
        while (cartella.size() > 1 && cartella.back() == '/') cartella.pop_back();
        if (cartella.starts_with("/") && std::find(r.begin(), r.end(), cartella) == r.end()) r.push_back(cartella);
    }
    return r;
}

} // namespace

#endif

std::vector<std::string> candidatiAI(const std::string& ai) {
    const std::string h = casa();
#if defined(__APPLE__)
    if (ai == "codex") return {"/Applications/ChatGPT.app/Contents/Resources/codex-cli/bin/codex"};
    if (ai == "gemini") return {"/Applications/Gemini.app/Contents/Helpers/agy", h + "/.local/bin/agy"};
    if (ai == "cursor") return {h + "/.local/bin/cursor-agent"};
    return {};
#else
    // The macOS places first (harmless where they do not exist), then the user's own
    // install folder and the installer's home path, then every usual place.
    std::vector<std::string> r;
    std::string programma;
    if (ai == "claude") {
        programma = "claude";
        r = {h + "/.local/bin/claude", h + "/.claude/local/claude"};
    } else if (ai == "codex") {
        programma = "codex";
        r = {"/Applications/ChatGPT.app/Contents/Resources/codex-cli/bin/codex", h + "/.local/bin/codex"};
    } else if (ai == "gemini") {
        programma = "agy";
        r = {"/Applications/Gemini.app/Contents/Helpers/agy", h + "/.local/bin/agy"};
    } else if (ai == "cursor") {
        programma = "cursor-agent";
        r = {h + "/.local/bin/cursor-agent"};
    } else {
        return {};
    }
    for (const auto& cartella : cartelleComuni(h)) r.push_back(cartella + "/" + programma);
    for (const auto& cartella : cartelleDelPath())
        if (std::string c = cartella + "/" + programma; std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
    return r;
#endif
}

std::optional<size_t> argomentoMassimo() {
#if defined(__APPLE__)
    return std::nullopt;
#else
    // The kernel refuses any single argument (or environment entry) longer than 32 pages;
    // with the usual 4 KiB pages that is 128 KiB, the smallest value in practice.
    return size_t{128} * 1024;
#endif
}

} // namespace velmora::Piattaforma
