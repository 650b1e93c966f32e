#include "base/git.h"

#include "base/esegui.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <mutex>
#include <sys/stat.h>

namespace velmora::Base {

namespace {

bool provaGit() {
#if defined(__APPLE__)
    // Without the developer tools, /usr/bin/git is only a stub that offers to install them.
    if (auto u = esegui("/usr/bin/xcode-select", {"-p"}, {.attesa = 10}); u && u->codice == 0) {
        std::string p = Testo::senzaBianchi(u->testo);
        struct stat st {};
        if (!p.empty() && ::stat(p.c_str(), &st) == 0) return true;
    }
    return Piattaforma::eseguibileRegolare("/opt/homebrew/bin/git");
#else
    return Piattaforma::gitDisponibile();
#endif
}

} // namespace

bool gitDisponibile() {
    static std::once_flag una;
    static bool disponibile = false;
    std::call_once(una, [] { disponibile = provaGit(); });
    return disponibile;
}

std::string programmaGit() {
    const auto& c = Piattaforma::candidatiGit();
    for (const auto& p : c)
        if (Piattaforma::eseguibileRegolare(p)) return p;
    return c.back();
}

std::optional<std::string> git(const std::string& cartella, const std::vector<std::string>& argomenti) {
    if (!gitDisponibile()) return std::nullopt;
    // An agent-edited repository's own configuration must not start programs here.
    std::vector<std::string> a{"-C", cartella, "-c", "core.quotepath=off", "-c", "core.fsmonitor=false"};
    a.insert(a.end(), argomenti.begin(), argomenti.end());
    auto u = esegui(programmaGit(), a, {.attesa = 120});
    if (!u || u->codice != 0) return std::nullopt;
    return std::move(u->testo);
}

std::optional<std::string> radiceGit(const std::string& cartella) {
    auto r = git(cartella, {"rev-parse", "--show-toplevel"});
    if (!r) return std::nullopt;
    return Testo::senzaBianchi(*r);
}

} // namespace velmora::Base
