#include "opinioni/autori.h"

#include "base/git.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <algorithm>
#include <unordered_map>

namespace velmora::Autori {

namespace {

// The folder is a path, never a pattern: a project called "site*" must not take in "site2".
constexpr const char* letterali = "--literal-pathspecs";

// The Git root holding the folder and the folder relative to it ("." for the root itself).
struct Posto {
    std::string radice, rel;
};

std::optional<Posto> posto(const std::string& cartella) {
    auto radice = Base::radiceGit(cartella);
    if (!radice) return std::nullopt;
    std::string rel = Base::relativo(cartella, *radice);
    return Posto{std::move(*radice), std::move(rel)};
}

} // namespace

const std::vector<std::pair<std::string, Testo::Regex>>& firme() {
    using Testo::Regex;
    static const std::vector<std::pair<std::string, Regex>> f{
        {"claude", Regex(R"(co-authored-by:.*\b(claude|anthropic)\b)", Regex::senzaMaiuscole)},
        {"codex", Regex(R"(co-authored-by:.*\b(codex|openai|chatgpt)\b)", Regex::senzaMaiuscole)},
        {"cursor", Regex(R"(co-authored-by:.*\bcursor\b)", Regex::senzaMaiuscole)},
        {"gemini", Regex(R"(co-authored-by:.*\b(gemini|antigravity|google)\b)", Regex::senzaMaiuscole)},
    };
    return f;
}

const Testo::Regex& codiceGit() {
    static const Testo::Regex r(R"(\[[A-Za-z0-9_./-]+(?: \(root-commit\))? ([0-9a-f]{7,12})\])");
    return r;
}

std::optional<std::string> chi(const std::string& hash, const std::string& corpo, const Codici& codici) {
    // A message is outside text: its patterns get a work limit.
    const Testo::Regex::Sorveglianza sorveglianza;
    for (const auto& [ai, firma] : firme())
        if (firma.trova(corpo)) return ai;
    for (const char* ai : {"claude", "codex", "cursor", "gemini"}) {
        auto it = codici.find(ai);
        if (it == codici.end()) continue;
        // The hash's own prefixes are looked up, not every stored hash tried: the stores may
        // hold tens of thousands.
        for (size_t n = 7; n <= hash.size(); ++n)
            if (it->second.contains(hash.substr(0, n))) return ai;
    }
    return std::nullopt;
}

Storia dellaCartella(const std::string& cartella, const Codici& codici) {
    Storia r;
    const auto p = posto(cartella);
    if (!p) return r;
    const std::string testo = Base::git(p->radice, {letterali, "log", "--format=%x1e%H%x1f%ad%x1f%s%x1f%b",
                                                    "--date=short", "--", p->rel})
                                  .value_or("");
    auto commit = Testo::dividi(testo, '\x1e');
    for (size_t i = 1; i < commit.size(); ++i) {
        auto campi = Testo::dividi(commit[i], '\x1f');
        if (campi.size() < 4) campi.resize(4);
        std::string ai = chi(campi[0], campi[3], codici).value_or(std::string(sconosciuta));
        auto c =
            std::find_if(r.conteggi.begin(), r.conteggi.end(), [&](const auto& v) { return v.first == ai; });
        if (c == r.conteggi.end())
            r.conteggi.emplace_back(ai, 1);
        else
            ++c->second;
        r.salvataggi.push_back(
            {campi[0].substr(0, 8), std::move(campi[1]), std::move(campi[2]), std::move(ai)});
    }
    return r;
}

std::map<std::string, std::string> deiFile(const std::string& cartella, const std::vector<std::string>& file,
                                           const std::vector<Salvataggio>& salvataggi) {
    std::map<std::string, std::string> r;
    const auto p = posto(cartella);
    if (!p) return r;
    std::unordered_map<std::string, std::string> perCommit;
    for (const auto& s : salvataggi)
        perCommit[s.commit] = s.ai;

    const std::string testo =
        Base::git(p->radice, {letterali, "log", "-z", "--diff-filter=A", "--format=%x00@@%H", "--name-only",
                              "--no-ext-diff", "--no-textconv", "--", p->rel})
            .value_or("");
    std::unordered_map<std::string, std::string> trovati;
    std::optional<std::string> corrente;
    Base::perNomiDelLog(
        testo, [&](std::string_view hash) { corrente = std::string(hash.substr(0, 8)); },
        [&](std::string_view nome) {
            if (!corrente) return;
            // Newest first: an older addition of the same path, further down, has the last word.
            auto it = perCommit.find(*corrente);
            trovati[Base::relativoTesto(std::string(nome), p->rel)] =
                it == perCommit.end() ? std::string(sconosciuta) : it->second;
        });
    for (const auto& f : file) {
        auto it = trovati.find(f);
        r[f] = it == trovati.end() ? std::string(sconosciuta) : it->second;
    }
    return r;
}

} // namespace velmora::Autori
