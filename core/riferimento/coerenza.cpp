#include "riferimento/coerenza.h"

#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/git.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "base/vietate.h"
#include "piattaforma/piattaforma.h"
#include "riferimento/coerenza_quaderno.h"
#include "riferimento/confronto.h"
#include "riferimento/file_scelte.h"
#include "riferimento/storia.h"
#include "riferimento/testi_git.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace velmora::Coerenza {

std::optional<std::string> trovaQuaderno(const std::string& progetto) {
    const std::string casa = Base::reale(Piattaforma::casa());
    std::string cartella = Base::reale(progetto);
    // A notebook inside a never-open folder, or a link to one there, is never read.
    const auto vietate = Base::cartelleVietate();
    while (true) {
        std::string candidato = Percorso::unisci(cartella, quaderno);
        if (Base::eFile(candidato) && !vietate.contiene(candidato)) return candidato;
        if (cartella == casa) return std::nullopt; // nothing above the home folder is searched
        std::string padre = Percorso::cartella(cartella);
        if (padre.empty() || padre == cartella) return std::nullopt;
        cartella = std::move(padre);
    }
}

std::pair<std::optional<std::string>, std::vector<Novita>> novita(const std::string& progetto) {
    auto percorso = trovaQuaderno(progetto);
    if (!percorso) return {};
    auto testo = Base::leggiTesto(*percorso, Massimo::documento);
    if (!testo) return {};
    std::vector<Novita> r;
    const std::string rel = Percorso::standardizza(Base::relativo(progetto, Percorso::cartella(*percorso)));
    for (auto& riga : leggiNovita(*testo))
        if (Testo::uguali(Percorso::standardizza(riga.progetto), rel)) r.push_back(std::move(riga.novita));
    return {std::move(percorso), std::move(r)};
}

std::vector<std::string> commitCitati(const std::string& testo, const std::string& radice) {
    std::vector<std::string> r;
    Testo::Regex hash("\\b[0-9a-f]{7,12}\\b");
    if (!hash.valida()) return r;
    std::unordered_set<std::string> visti;
    for (const auto& c : hash.tutte(testo)) {
        std::string h = c[0];
        if (!visti.insert(h).second) continue;
        // Only lower-case hex digits get here, so the argument can never pass for an option.
        if (Base::git(radice, {"cat-file", "-e", h + "^{commit}"})) r.push_back(std::move(h));
    }
    return r;
}

namespace {

// The reference as Git knows it: its repository's root, and its folder relative to that.
struct RiferimentoGit {
    std::string radice, cartella;
};

// Absent outside Git. Asking costs a Git run: a check asks once.
std::optional<RiferimentoGit> inGit(const std::string& riferimento) {
    auto radice = Base::radiceGit(riferimento);
    if (!radice) return std::nullopt;
    return RiferimentoGit{*radice, Base::relativo(riferimento, *radice)};
}

Verifica verifica(const std::string& progetto, const RiferimentoGit& git, const std::string& commit,
                  const std::optional<std::map<std::string, std::string>>& tipi) {
    auto aggiunte = Confronto::righeAggiunte(git.radice, git.cartella, commit, 12);

    std::vector<std::string> mai;
    try {
        mai = Base::maiAprire(progetto);
    } catch (const Base::Errore&) {
        // On its own the verification reads on; the project check has already refused.
    }
    // A link in the project may point into a never-open folder elsewhere: it is not read.
    const auto vietate = Base::cartelleVietate();

    int64_t trovati = 0, contati = 0;
    for (const auto& [f, righe] : aggiunte) { // a std::map of UTF-8 texts: code-point order
        std::string k;
        if (tipi) {
            auto it = tipi->find(f); // the exact path, as the comparison's kinds
            if (it == tipi->end() || (it->second != "fissa" && it->second != "opzionale")) continue;
            k = it->second;
        }
        if (righe.empty() || Base::escluso(f, mai)) continue;
        const int64_t n = static_cast<int64_t>(righe.size());
        std::string p = Percorso::unisci(progetto, f);
        std::optional<int64_t> trovate;
        if (Base::eFile(p) && !vietate.contiene(p)) trovate = Confronto::righeNelFile(p, righe);
        if (trovate) {
            trovati += *trovate;
            contati += n;
        } else if (k != "opzionale") {
            contati += n; // missing or unreadable: all its lines count as missing
        }
    }
    if (contati == 0) return Verifica{commit, "non_verificabile", std::nullopt};
    double quota = static_cast<double>(trovati) / static_cast<double>(contati);
    const char* esito = quota >= sogliaPresente  ? "presente"
                        : quota >= sogliaAssente ? "in_parte"
                                                 : "assente";
    return Verifica{commit, esito, quota};
}

std::vector<Scelta> scelteDalleNovita(const std::vector<Novita>& notizie, const RiferimentoGit& git) {
    std::vector<Scelta> r;
    for (const auto& n : notizie) {
        if (n.stato == "applicata") continue;
        for (const auto& h : commitCitati(n.testo, git.radice)) {
            for (const auto& [f, righe] : Confronto::righeAggiunte(git.radice, git.cartella, h, 12)) {
                Scelta s;
                s.file = f;
                s.stato = n.stato == "rifiutata" ? "voluta" : "da_rivedere";
                s.titolo = "Segnata «" + n.stato + "» in Solvenna";
                s.perche = "novità del riferimento " + n.stato + " il " + n.decisa + ": " +
                           Testo::prefissoGrafemi(n.testo, 160);
                s.dal = n.decisa;
                s.da = "solvenna";
                r.push_back(std::move(s));
            }
        }
    }
    return r;
}

} // namespace

Verifica verificaApplicata(const std::string& progetto, const std::string& riferimento,
                           const std::string& commit,
                           const std::optional<std::map<std::string, std::string>>& tipi) {
    auto git = inGit(riferimento);
    if (!git) return Verifica{commit, "non_verificabile", std::nullopt};
    return verifica(progetto, *git, commit, tipi);
}

std::vector<Scelta> scelteDaSolvenna(const std::string& progetto, const std::string& riferimento) {
    auto notizie = novita(progetto).second;
    if (notizie.empty()) return {};
    auto git = inGit(riferimento);
    return git ? scelteDalleNovita(notizie, *git) : std::vector<Scelta>{};
}

EsitoCoerenza controlla(const std::string& progetto, const std::string& riferimento,
                        OpzioniCoerenza opzioni) {
    // The notebook is read, and Git asked where the reference lies, once for both the
    // choices and the verifications.
    auto [percorso, notizie] = novita(progetto);
    const auto git = notizie.empty() ? std::nullopt : inGit(riferimento);

    std::unordered_set<std::string> decise; // exact paths, as the comparison takes choices
    for (const auto& s : opzioni.scelte)
        decise.insert(s.file);
    std::vector<Scelta> tutte = opzioni.scelte;
    if (git)
        for (auto& s : scelteDalleNovita(notizie, *git))
            if (!decise.count(s.file))
                tutte.push_back(std::move(s)); // the user's own wins

    // The map of a large reference runs to megabytes: it goes to the comparison whole, and
    // is copied only when the verifications below need its file table too.
    const bool verifiche =
        git && std::any_of(notizie.begin(), notizie.end(), [](const auto& n) { return n.stato == "applicata"; });
    EsitoCoerenza r;
    r.confronto =
        Confronto::confronta(progetto, riferimento,
                             {.regole = verifiche ? opzioni.regole : std::move(opzioni.regole),
                              .scelte = std::move(tutte),
                              .letture = opzioni.letture,
                              .elencoDerivato = opzioni.elencoDerivato,
                              .attendiElenco = opzioni.attendiElenco,
                              .elencoRiferimento = opzioni.elencoRiferimento});

    for (auto& n : notizie) {
        if (n.stato != "applicata" || !git) continue;
        for (const auto& h : commitCitati(n.testo, git->radice))
            n.verifiche.push_back(verifica(progetto, *git, h, opzioni.regole.file));
    }
    r.quaderno = std::move(percorso);
    r.novita = std::move(notizie);
    return r;
}

std::set<std::string> segnalazioni(const EsitoCoerenza& esito) {
    std::set<std::string> r;
    if (const auto& g = esito.confronto.giudizio) {
        for (const auto& f : g->problemi)
            r.insert("Parte fissa diversa dal riferimento: " + f);
        for (const auto& q : g->regole_contenuto) {
            auto valore = [&](const char* k) {
                auto it = q.find(k);
                return it == q.end() ? std::string() : it->second;
            };
            r.insert(valore("file") + " non contiene «" + valore("deve_contenere") + "»");
        }
    }
    for (const auto& n : esito.novita) {
        for (const auto& v : n.verifiche) {
            if (v.esito == "assente")
                r.insert("Segnata applicata in Solvenna ma nei file non c'è: " +
                         Testo::prefissoGrafemi(n.testo, 80));
            else if (v.esito == "in_parte")
                r.insert("Segnata applicata in Solvenna ma nei file c'è solo in parte: " +
                         Testo::prefissoGrafemi(n.testo, 80));
        }
    }
    return r;
}

std::vector<Scelta> scelteDelSito(const std::optional<std::string>& cartella, const std::string& progetto) {
    return Scelta::carica(Archivio::fileScelte(cartella, progetto));
}

std::string fileCollegati() {
    return Percorso::unisci(Piattaforma::supporto(), "Solvenna/collegati.json");
}

} // namespace velmora::Coerenza
