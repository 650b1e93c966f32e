#include "opinioni/confronto_ai.h"

#include "agenti/ai.h"
#include "base/elenco.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/file_domanda.h"
#include "opinioni/testo.h"

#include <algorithm>
#include <optional>

namespace velmora::ConfrontoAI {

namespace {

// Of a file, only this many scalars are searched for its description and functions, so
// the rest of a large file is never read.
constexpr int64_t inizioLetto = 20000;
// At this share of lines in common with a package file of its kind, a file came from it.
constexpr double somiglianza = 0.8;
constexpr size_t massimoFunzioni = 12;

// What the project compares against: the reference's tracked files, the names of those
// under "packages/", and the line sets of its package code files by extension.
struct Riferimento {
    std::unordered_set<std::string> file;
    std::unordered_set<std::string> pacchetti;
    std::map<std::string, std::vector<std::unordered_set<std::string>>> gruppi;
};

// The extension without its dot: "js" of "a.min.js"; none for ".js" alone.
std::string estensione(const std::string& percorso) {
    const std::string n = Percorso::nome(percorso);
    const size_t punto = n.rfind('.');
    return punto == std::string::npos || punto == 0 ? std::string() : n.substr(punto + 1);
}

bool diCodice(std::string_view f) {
    return std::any_of(codice.begin(), codice.end(), [&](std::string_view s) { return f.ends_with(s); });
}

std::optional<Riferimento> leggiRiferimento(const std::string& riferimento) {
    const auto radice = Base::radiceGit(riferimento);
    if (!radice) return std::nullopt;
    const std::string rel = Base::relativo(riferimento, *radice);
    // NUL-separated, so that any name comes out whole; the folder taken as a path.
    const std::string elenco =
        Base::git(*radice, {"--literal-pathspecs", "ls-files", "-z", "--", rel}).value_or("");
    // Files are read as every question reads them, though only their lines are compared.
    const Domande::Cartella cartella(riferimento);
    Riferimento r;
    for (const auto& riga : Testo::dividi(elenco, '\0', false)) {
        std::string f = Base::relativoTesto(riga, rel);
        if (f.starts_with("packages/")) {
            r.pacchetti.insert(Percorso::nome(f));
            if (diCodice(f))
                if (const std::string testo = cartella.testo(f); !testo.empty())
                    r.gruppi[estensione(f)].push_back(righe(testo));
        }
        r.file.insert(std::move(f));
    }
    return r;
}

// (lines in both) / (lines in either).
double quanto(const std::unordered_set<std::string>& a, const std::unordered_set<std::string>& b) {
    const auto& piccolo = a.size() <= b.size() ? a : b;
    const auto& grande = a.size() <= b.size() ? b : a;
    size_t comuni = 0;
    for (const auto& r : piccolo)
        comuni += grande.count(r);
    return static_cast<double>(comuni) / static_cast<double>(a.size() + b.size() - comuni);
}

// A file that may not or cannot be read is the project's own.
std::vector<std::string> propri(const std::string& progetto, const Riferimento& rif,
                                const Domande::Cartella& cartella) {
    std::vector<std::string> r;
    for (auto& f : Base::elencaFile(progetto)) {
        if (rif.file.contains(f) || rif.pacchetti.contains(Percorso::nome(f))) continue;
        if (!diCodice(f) || f.find(".min.") != std::string::npos) continue;
        if (f.starts_with("tests/") || f.starts_with("_audit") || f.starts_with("vendor/")) continue;
        if (Base::corrisponde(f, Base::segreti())) continue;
        const auto linee = righe(cartella.testo(f));
        auto g = rif.gruppi.find(estensione(f));
        if (!linee.empty() && g != rif.gruppi.end() &&
            std::any_of(g->second.begin(), g->second.end(),
                        [&](const auto& R) { return !R.empty() && quanto(linee, R) >= somiglianza; }))
            continue;
        r.push_back(std::move(f));
    }
    return r;
}

// The description and function names in the first part of a file, read and masked as a
// question reads it: a key written in a comment never reaches the agent, whole or in part.
std::pair<std::string, std::vector<std::string>> descrivi(const std::string& testo) {
    using Testo::Regex;

    // The file is outside text: its patterns get a work limit.
    const Regex::Sorveglianza sorveglianza;
    static const Regex blocco(R"(/\*\*?\s*\n?\s*\*?\s*([^\n*][^\n]{5,160}))");
    static const Regex riga(R"(^\s*(?://|#)\s*(\S[^\n]{5,160}))", Regex::multiriga);
    static const Regex funzione(R"(\bfunction\s+([A-Za-z_][A-Za-z0-9_]*))");

    auto m = blocco.prima(testo);
    if (!m) m = riga.prima(testo);
    std::string d = m ? Testo::senzaSpazi((*m)[1]) : std::string();

    std::vector<std::string> funzioni;
    funzione.perOgni(testo, [&](const Testo::Corrispondenza& c) {
        funzioni.push_back(c[1]);
        return funzioni.size() < massimoFunzioni;
    });
    return {std::move(d), std::move(funzioni)};
}

std::string nome(const std::string& ai) {
    auto it = nomi().find(ai);
    return it == nomi().end() ? ai : it->second;
}

} // namespace

const std::map<std::string, std::string>& nomi() {
    static const std::map<std::string, std::string> n = [] {
        auto m = AI::nomi();
        m.emplace(Autori::sconosciuta, "non si sa");
        return m;
    }();
    return n;
}

std::unordered_set<std::string> righe(std::string_view testo) {
    std::unordered_set<std::string> r;
    const auto tieni = [&](std::string_view pezzo) {
        std::string t = Testo::senzaBlank(pezzo);
        if (Testo::lunghezza(t) > 3) r.insert(std::move(t));
    };
    size_t inizio = 0;
    for (size_t i = 0; i < testo.size();) {
        const auto c = static_cast<unsigned char>(testo[i]);
        // LF, VT, FF, CR; NEL (C2 85); LS and PS (E2 80 A8, E2 80 A9).
        size_t lungo = 0;
        if (c >= 0x0A && c <= 0x0D)
            lungo = 1;
        else if (c == 0xC2 && testo.substr(i + 1, 1) == "\x85")
            lungo = 2;
        else if (c == 0xE2 && (testo.substr(i + 1, 2) == "\x80\xA8" || testo.substr(i + 1, 2) == "\x80\xA9"))
            lungo = 3;
        if (lungo == 0) {
            ++i;
            continue;
        }
        tieni(testo.substr(inizio, i - inizio));
        i += lungo;
        inizio = i;
    }
    tieni(testo.substr(inizio));
    return r;
}

std::vector<std::string> filePropri(const std::string& progetto, const std::string& riferimento) {
    const auto rif = leggiRiferimento(riferimento);
    return rif ? propri(progetto, *rif, Domande::Cartella(progetto)) : std::vector<std::string>{};
}

std::pair<std::string, std::vector<std::string>> descrizione(const std::string& percorso) {
    return descrivi(Testo::leggi(percorso, inizioLetto, ""));
}

std::string domanda(const std::string& riferimento, const std::vector<std::string>& derivati,
                    const Autori::Codici& codici) {
    std::vector<std::string> parti{Testo::istruzioni("confronto-ai"), "",
                                   "=== RIFERIMENTO: " + Percorso::nome(Base::assoluto(riferimento)) +
                                       " ==="};
    // The reference is the same for every project: its files are read once.
    const auto rif = leggiRiferimento(riferimento);
    for (const auto& progetto : derivati) {
        const auto storia = Autori::dellaCartella(progetto, codici);
        // Each listed file is opened again through its folders, never by its whole path,
        // and read only where a question may read it.
        const Domande::Cartella cartella(progetto);
        auto suoi = rif ? propri(progetto, *rif, cartella) : std::vector<std::string>{};
        if (suoi.size() > limiteFile) suoi.resize(limiteFile);
        const auto creatori = Autori::deiFile(progetto, suoi, storia.salvataggi);

        auto conteggi = storia.conteggi;
        std::stable_sort(conteggi.begin(), conteggi.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::vector<std::string> modifiche;
        for (const auto& [ai, n] : conteggi)
            modifiche.push_back(nome(ai) + " " + std::to_string(n));

        parti.emplace_back();
        parti.push_back("--- PROGETTO: " + Percorso::nome(Base::assoluto(progetto)) +
                        " (modifiche: " + Testo::unisci(modifiche, ", ") + ") ---");
        for (const auto& f : suoi) {
            const auto [d, funzioni] = descrivi(cartella.leggi(f, inizioLetto, ""));
            auto c = creatori.find(f);
            parti.push_back(f + " | " + std::to_string(Base::dimensione(Percorso::unisci(progetto, f))) +
                            " byte | creato da " +
                            nome(c == creatori.end() ? std::string(Autori::sconosciuta) : c->second) + " | " +
                            (d.empty() ? "-" : d) +
                            " | funzioni: " + (funzioni.empty() ? "-" : Testo::unisci(funzioni, ", ")));
        }
    }
    return Testo::unisci(parti, "\n");
}

} // namespace velmora::ConfrontoAI
