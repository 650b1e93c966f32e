#include "agenti/ai.h"

#include "agenti/ai_interno.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"
#include "piattaforma/programmi_ai.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::AI {

namespace {

// The names in a folder, in a fixed order so that the same files always give the same
// choice; absent when it cannot be listed.
std::optional<std::vector<std::string>> elenca(const std::string& cartella) {
    DIR* d = ::opendir(cartella.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> nomi;
    while (const dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") nomi.push_back(std::move(n));
    }
    ::closedir(d);
    std::sort(nomi.begin(), nomi.end(), [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    return nomi;
}

// "2.0.10" -> {2, 0, 10}; a piece that is not a decimal integer counts as 0.
std::vector<int64_t> versione(const std::string& nome) {
    std::vector<int64_t> v;
    for (const auto& pezzo : Testo::dividi(nome, '.', false)) v.push_back(interno::intero(pezzo).value_or(0));
    return v;
}

} // namespace

std::optional<std::string> claude() {
    const std::string base = Piattaforma::cartellaClaudeDesktop();
    auto versioni = elenca(base);
    if (!versioni) return std::nullopt;
    std::stable_sort(versioni->begin(), versioni->end(),
                     [](const std::string& a, const std::string& b) { return versione(a) < versione(b); });
    // From the highest down; of equal versions the one listed later comes first.
    for (auto v = versioni->rbegin(); v != versioni->rend(); ++v) {
        const std::string cartella = base + "/" + *v;
        for (const auto& voce : elenca(cartella).value_or(std::vector<std::string>{})) {
            std::string p = cartella + "/" + voce + "/" + Piattaforma::programmaClaudeDesktop();
            if (Piattaforma::eseguibileRegolare(p)) return p;
        }
    }
    return std::nullopt;
}

std::map<std::string, std::string> programmi() {
    std::map<std::string, std::string> trovati;
    for (const auto& [ai, nome] : nomi()) {
        std::vector<std::string> candidati;
        if (ai == "claude")
            if (auto c = claude()) candidati.push_back(*c);
        for (auto& c : Piattaforma::candidatiAI(ai)) candidati.push_back(std::move(c));
        for (const auto& c : candidati) {
            if (Piattaforma::eseguibileRegolare(c)) {
                trovati[ai] = c;
                break;
            }
        }
    }
    return trovati;
}

} // namespace velmora::AI
