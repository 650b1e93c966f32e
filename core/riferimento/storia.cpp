#include "riferimento/storia.h"

#include "base/file.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "base/trovati.h"
#include "base/vietate.h"
#include "riferimento/testi_git.h"

#include <algorithm>
#include <unordered_set>

namespace velmora::Confronto {

namespace {

// The folder is a path, never a pattern: a reference called "site*" must not take in
// "site2". Given before the Git command.
constexpr const char* letterali = "--literal-pathspecs";

// Hands each piece of `s` between two `sep`s to `f`, empty pieces included, as Testo::dividi
// cuts them, but as views into `s`: a commit's patch may run to hundreds of megabytes, and
// copying every line of it would double that.
template <typename F> void perPezzo(std::string_view s, char sep, F&& f) {
    size_t inizio = 0;
    while (true) {
        const size_t p = s.find(sep, inizio);
        f(s.substr(inizio, p == std::string_view::npos ? std::string_view::npos : p - inizio));
        if (p == std::string_view::npos) return;
        inizio = p + 1;
    }
}

// A line of a patch that belongs to a hunk (or is a hunk's header).
bool rigaDiPezzo(std::string_view riga) {
    return !riga.empty() && (riga[0] == '+' || riga[0] == '-' || riga[0] == ' ' || riga[0] == '\\' || riga[0] == '@');
}

} // namespace

std::optional<Nascita> nascita(const std::string& cartella) {
    auto radice = Base::radiceGit(cartella);
    if (!radice) return std::nullopt;
    std::string rel = Base::relativo(cartella, *radice);
    auto uscita = Base::git(*radice, {letterali, "log", "--reverse", "--format=%H|%ad|%aI|%s", "--date=short", "--", rel});
    if (!uscita) return std::nullopt;
    // The whole history comes back (a limit would apply before the reversal): only its first
    // line is read.
    const std::string_view testo = *uscita;
    const size_t inizio = testo.find_first_not_of('\n');
    if (inizio == std::string_view::npos) return std::nullopt;
    auto parti = dividiAlMassimo(testo.substr(inizio, testo.find('\n', inizio) - inizio), '|', 3);
    if (parti.size() != 4) return std::nullopt;
    return Nascita{parti[0], parti[1], parti[2], parti[3]};
}

namespace {

using Aggiunte = std::map<std::string, std::vector<std::string>>;

// The added lines of one commit's patch, as `git show --format= -U0` gives it.
Aggiunte leggiAggiunte(std::string_view patch, const std::string& cartella, int64_t minimo) {
    Aggiunte r;
    std::vector<std::string>* corrente = nullptr;
    std::string_view precedente;  // the line before, to tell a file's header from a hunk's text
    bool dopoIntestazione = false; // the line before was the "--- " line of a file's header
    perPezzo(patch, '\n', [&](std::string_view riga) {
        bool meno = riga.substr(0, 4) == "--- " && !rigaDiPezzo(precedente);
        if (dopoIntestazione && riga.substr(0, 4) == "+++ ") {
            // Only here is "+++ " a file's name: inside a hunk it is an added line that
            // begins with "++ ".
            std::string nome = senzaVirgolette(Testo::senzaBlank(riga.substr(4)));
            if (Testo::iniziaCon(nome, "b/"))
                corrente = &r[Base::relativoTesto(nome.substr(2), cartella)];
            else
                corrente = nullptr; // a deleted file's "/dev/null"
        } else if (!riga.empty() && riga[0] == '+' && corrente) {
            std::string testo = Testo::senzaBlank(riga.substr(1));
            if (static_cast<int64_t>(Testo::grafemi(testo)) >= minimo) corrente->push_back(std::move(testo));
        }
        dopoIntestazione = meno;
        precedente = riga;
    });
    return r;
}

// Fixed prefixes and no colour whatever the repository's configuration says; the commits
// come after --end-of-options so that no text can pass for an option.
std::optional<std::string> patch(const std::string& radice, const std::string& cartella, const std::string& formato,
                                 const std::vector<std::string>& commit) {
    std::vector<std::string> argomenti = {letterali,   "show", "--format=" + formato, "-U0", "--no-ext-diff",
                                          "--no-textconv", "--no-color", "--src-prefix=a/", "--dst-prefix=b/",
                                          "--end-of-options"};
    argomenti.insert(argomenti.end(), commit.begin(), commit.end());
    argomenti.insert(argomenti.end(), {"--", cartella});
    return Base::git(radice, argomenti);
}

} // namespace

Aggiunte righeAggiunte(const std::string& radice, const std::string& cartella, const std::string& commit,
                       int64_t minimo) {
    auto uscita = patch(radice, cartella, "", {commit});
    if (!uscita) return {};
    return leggiAggiunte(*uscita, cartella, minimo);
}

std::map<std::string, Aggiunte> righeAggiunteDi(const std::string& radice, const std::string& cartella,
                                                const std::vector<std::string>& commit, int64_t minimo) {
    std::map<std::string, Aggiunte> r;
    if (commit.empty()) return r;
    // One Git run for every commit: each patch opens with a line that begins with a NUL and
    // names its commit. No line of a patch can begin so: a hunk's lines open with their
    // sign, a header with its word.
    auto uscita = patch(radice, cartella, "%x00%H", commit);
    if (!uscita) {
        for (const auto& c : commit) r[c] = righeAggiunte(radice, cartella, c, minimo);
        return r;
    }
    const std::string_view testo = *uscita;
    constexpr std::string_view marca("\n\0", 2);
    size_t inizio = testo.starts_with('\0') ? 0 : testo.find(marca);
    while (inizio != std::string_view::npos) {
        if (testo[inizio] == '\n') ++inizio;
        const size_t fineNome = std::min(testo.find('\n', inizio), testo.size());
        const size_t prossimo = testo.find(marca, fineNome);
        const std::string nome(testo.substr(inizio + 1, fineNome - inizio - 1));
        const size_t fine = prossimo == std::string_view::npos ? testo.size() : prossimo;
        r[nome] = leggiAggiunte(testo.substr(fineNome, fine - fineNome), cartella, minimo);
        inizio = prossimo;
    }
    return r;
}

std::optional<int64_t> righeNelFile(const std::string& percorso, const std::vector<std::string>& righe) {
    const auto trovate = Base::trovatiNelFile(percorso, righe);
    if (!trovate) return std::nullopt;
    return static_cast<int64_t>(std::count(trovate->begin(), trovate->end(), true));
}

std::optional<double> quotaRicevuta(const std::string& radice, const std::string& cartella, const std::string& commit,
                                    const std::vector<std::string>& file, const std::string& progetto) {
    return quotaRicevuta(righeAggiunte(radice, cartella, commit, 12), file, progetto);
}

std::optional<double> quotaRicevuta(const Aggiunte& aggiunte, const std::vector<std::string>& file,
                                    const std::string& progetto) {
    const auto vietate = Base::cartelleVietate();
    int64_t totale = 0, trovate = 0;
    for (const auto& f : file) {
        auto it = aggiunte.find(f);
        if (it == aggiunte.end() || it->second.empty()) continue;
        totale += static_cast<int64_t>(it->second.size());
        std::string copia = Percorso::unisci(progetto, f);
        if (vietate.contiene(copia)) continue;
        trovate += righeNelFile(copia, it->second).value_or(0);
    }
    if (totale == 0) return std::nullopt;
    return static_cast<double>(trovate) / static_cast<double>(totale);
}

Aggiornamenti aggiornamenti(const std::string& radice, const std::string& cartella, const std::string& istante,
                            const std::string& progetto, const std::vector<std::string>& cercati) {
    Aggiornamenti r;
    std::unordered_set<std::string> cerca;
    for (const auto& c : cercati) cerca.insert(chiaveTesto(c));

    auto uscita = Base::git(radice, {letterali, "log", "-z", "--format=%x00@@%h|%H|%ad|%s", "--date=short", "--name-only",
                                     "--no-ext-diff", "--no-textconv", "--no-color", "--since=" + istante, "--",
                                     cartella});
    if (!uscita) return r;

    std::vector<Aggiornamento> trovati; // newest first, as Git gives them
    std::vector<std::string> completi;  // each one's full name, beside it
    Base::perNomiDelLog(
        *uscita,
        [&](std::string_view campi) {
            auto parti = dividiAlMassimo(campi, '|', 3);
            parti.resize(4);
            trovati.push_back(Aggiornamento{parti[0], parti[2], parti[3], {}, std::nullopt});
            completi.push_back(parti[1]);
        },
        [&](std::string_view nome) {
            if (trovati.empty()) return;
            std::string f = Base::relativoTesto(std::string(nome), cartella);
            if (!cerca.count(chiaveTesto(f))) return;
            auto& lista = trovati.back().file;
            if (std::find(lista.begin(), lista.end(), f) == lista.end()) lista.push_back(std::move(f));
        });

    // One Git run for the patches of every commit that touched a searched file.
    std::vector<std::string> chiesti;
    for (size_t i = 0; i < trovati.size(); ++i)
        if (!trovati[i].file.empty()) chiesti.push_back(completi[i]);
    const auto aggiunte = righeAggiunteDi(radice, cartella, chiesti, 12);
    for (size_t i = trovati.size(); i-- > 0;) {
        auto it = trovati.begin() + static_cast<std::ptrdiff_t>(i);
        if (it->file.empty()) continue;
        auto a = aggiunte.find(completi[i]);
        it->quota = quotaRicevuta(a == aggiunte.end() ? Aggiunte{} : a->second, it->file, progetto);
        if (it->quota && *it->quota >= 0.5)
            r.ricevuti.push_back(std::move(*it));
        else
            r.persi.push_back(std::move(*it));
    }
    return r;
}

std::optional<std::vector<std::string>> cambiato(const Scelta& scelta, const std::string& radice,
                                                 const std::string& cartella) {
    if (scelta.non_serve_piu) return std::nullopt;
    std::string percorso = cartella == "." || cartella.empty() ? scelta.file : Percorso::unisci(cartella, scelta.file);
    // Ordinary pathspecs here: a choice made on a pattern asks about every file it covers.
    auto uscita = Base::git(radice, {"log", "-1", "--format=%ad|%h|%s", "--date=short",
                                     "--since=" + scelta.dal.value_or("1970-01-01"), "--", percorso});
    if (!uscita) return std::nullopt;
    std::string t = Testo::senzaBianchi(*uscita);
    if (t.empty()) return std::nullopt;
    return dividiAlMassimo(t, '|', 2);
}

} // namespace velmora::Confronto
