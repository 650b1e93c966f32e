#include "opinioni/presa.h"

#include "segreti/segreti.h"
#include "base/controlli.h"
#include "base/elenco.h"
#include "base/file.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/file_domanda.h"
#include "opinioni/resoconto.h"
#include "opinioni/testo.h"
#include "riferimento/confronto.h"
#include "riferimento/limiti_misura.h"
#include "riferimento/testi_git.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace velmora::Presa {

namespace {

bool finisceConUno(std::string_view s, const auto& finali) {
    return std::any_of(finali.begin(), finali.end(), [&](std::string_view f) { return Testo::finisceCon(s, f); });
}

// The pieces of `s` between the occurrences of `sep`, empty ones kept.
std::vector<std::string_view> pezzi(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> r;
    size_t inizio = 0;
    for (size_t p; (p = s.find(sep, inizio)) != std::string_view::npos; inizio = p + sep.size())
        r.push_back(s.substr(inizio, p - inizio));
    r.push_back(s.substr(inizio));
    return r;
}

// The project's recent commits, newest first: "date | author | subject | co-authors",
// the subject masked.
// Empty outside Git, and for a Git run that fails.
std::vector<std::string> storia(const std::string& P) {
    const auto radice = Base::radiceGit(P);
    if (!radice) return {};
    const std::string rel = Base::relativo(P, *radice);
    const std::string quanti = "-" + std::to_string(limiteStoria);
    // The project folder is a path, never a pattern.
    const std::string voci = Base::git(*radice, {"--literal-pathspecs", "log", quanti, "--format=@@%ad|%an|%s",
                                                 "--date=short", "--", rel})
                                 .value_or("");
    const std::string firme =
        Base::git(*radice, {"--literal-pathspecs", "log", quanti,
                            "--format=@@%(trailers:key=Co-Authored-By,valueonly,separator=%x2C)", "--", rel})
            .value_or("");

    std::vector<std::string> perCommit;
    if (auto p = pezzi(firme, "@@"); p.size() >= 2)
        for (size_t i = 1; i < p.size(); ++i) perCommit.push_back(Testo::senzaBianchi(p[i]));

    std::vector<std::string> r;
    size_t k = 0;
    for (const auto& riga : Testo::dividi(voci, '\n', false)) {
        if (!Testo::iniziaCon(riga, "@@")) continue;
        // A line that does not read still takes its commit's place among the signatures.
        const size_t questo = k++;
        auto parti = Confronto::dividiAlMassimo(std::string_view(riga).substr(2), '|', 2);
        if (parti.size() != 3) continue;
        // A subject is written by whoever committed: a key pasted into one is masked.
        parti[2] = Segreti::copri(parti[2]);
        parti.push_back(questo < perCommit.size() ? perCommit[questo] : std::string());
        r.push_back(Testo::unisci(parti, " | "));
    }
    return r;
}

struct Sezione {
    std::string titolo, testo;
};

} // namespace

std::string domanda(const std::string& progetto, const std::optional<std::string>& riferimento,
                    const std::optional<Regole>& regole, const std::vector<Scelta>& scelte,
                    const std::vector<std::string>& esclusioni) {
    const std::string P = Base::assoluto(progetto);
    const std::vector<std::string> L = Base::elencaFile(P, esclusioni);
    // Only now, after the never-open check of the listing, is the folder opened for reading.
    const Domande::Cartella delProgetto(P);

    // Secret files are counted with the folders, never listed or read.
    std::map<std::string, int64_t, decltype(&Base::ordinePython)> cartelle(&Base::ordinePython);
    // Views into the listing, which outlives them: a listing of many thousand files is the
    // largest thing the question holds, and it is held once.
    std::vector<const std::string*> lavoro, documenti;
    for (const auto& f : L) {
        const size_t barra = f.rfind('/');
        ++cartelle[barra == std::string::npos ? std::string(".") : f.substr(0, barra)];
        if (Base::corrisponde(f, Base::segreti())) continue;
        const std::string minuscolo = Testo::minuscole(f);
        if (Testo::finisceCon(minuscolo, ".md")) documenti.push_back(&f);
        if (!finisceConUno(minuscolo, asset)) lavoro.push_back(&f);
    }

    // Documents near the top first.
    std::stable_sort(documenti.begin(), documenti.end(), [](const std::string* a, const std::string* b) {
        const auto na = std::count(a->begin(), a->end(), '/'), nb = std::count(b->begin(), b->end(), '/');
        return na != nb ? na < nb : Base::ordinePython(*a, *b);
    });
    std::vector<Sezione> testiDocumenti;
    for (int64_t t = 0; const std::string* f : documenti) {
        if (t >= limiteDocumenti) break;
        std::string testo = delProgetto.leggi(*f, std::min(limiteDocumento, limiteDocumenti - t));
        t += Testo::lunghezza(testo);
        testiDocumenti.push_back({"--- DOCUMENTO: " + *f + " ---", std::move(testo)});
    }

    const std::vector<std::string> commit = storia(P);
    const std::string stato = Resoconto::stato(Controlli::statoFile(P, esclusioni));
    const std::vector<Misurato> misure = Limiti::misura(P, Limiti::tutti(P, regole));

    std::optional<EsitoConfronto> esito;
    std::vector<Sezione> differenze;
    if (riferimento) {
        const std::string Rf = Base::assoluto(*riferimento);
        esito = Confronto::confronta(P, Rf, {.regole = regole.value_or(Regole{}), .scelte = scelte});
        const Domande::Cartella delRiferimento(Rf);
        const auto& candidati = esito->giudizio ? esito->giudizio->problemi : esito->diversi;
        // Only the first few are considered: one that is skipped is not replaced.
        for (size_t i = 0; i < candidati.size() && i < static_cast<size_t>(massimoDiff); ++i) {
            const std::string& f = candidati[i];
            if (Base::corrisponde(f, Base::segreti()) || !Base::eFile(Percorso::unisci(P, f))) continue;
            differenze.push_back({"--- DIFFERENZA: " + f + " ---",
                                  Domande::differenza(delRiferimento.testo(f), delProgetto.testo(f), f, limiteDiff)});
        }
    }

    // Own code: the code files that did not come from the reference, the ones whose names
    // speak of configuration, access, payments or forms first, smaller before larger.
    std::unordered_set<std::string> delModello;
    if (esito)
        for (const auto* lista : {&esito->identici, &esito->diversi, &esito->mancanti})
            delModello.insert(lista->begin(), lista->end());
    struct Codice {
        const std::string* f;
        bool importante;
        int64_t dimensione;
    };
    const Testo::Regex importante(nomiImportanti, Testo::Regex::senzaMaiuscole);
    std::vector<Codice> codici;
    for (const std::string* f : lavoro) {
        if (!finisceConUno(*f, codice) || delModello.count(*f)) continue;
        if (f->find("/vendor/") != std::string::npos || f->find(".min.") != std::string::npos) continue;
        codici.push_back({f, importante.trova(Percorso::nome(*f)), Base::dimensione(Percorso::unisci(P, *f))});
    }
    std::stable_sort(codici.begin(), codici.end(), [](const Codice& a, const Codice& b) {
        return a.importante != b.importante ? a.importante : a.dimensione < b.dimensione;
    });
    std::vector<Sezione> testiCodice;
    for (int64_t c = 0; const auto& k : codici) {
        if (c >= limiteCodice) break;
        std::string testo = delProgetto.leggi(*k.f, std::min(limiteFileCodice, limiteCodice - c));
        c += Testo::lunghezza(testo);
        testiCodice.push_back({"--- CODICE PROPRIO DEL PROGETTO: " + *k.f + " ---", std::move(testo)});
    }

    std::vector<std::string> righe = {Testo::istruzioni("presa"), "",
                                      "=== PROGETTO: " + Percorso::nome(P) + " (" + std::to_string(L.size()) +
                                          " file) ==="};
    auto sezione = [&](std::string titolo) {
        righe.emplace_back();
        righe.push_back(std::move(titolo));
    };
    sezione("--- CARTELLE (quanti file) ---");
    for (const auto& [cartella, n] : cartelle) righe.push_back(cartella + ": " + std::to_string(n));
    sezione("--- FILE DI LAVORO (senza immagini e font; byte) ---");
    for (size_t i = 0; i < lavoro.size() && i < static_cast<size_t>(massimoFileDiLavoro); ++i)
        righe.push_back(*lavoro[i] + " | " + std::to_string(Base::dimensione(Percorso::unisci(P, *lavoro[i]))));
    sezione("--- STORIA (dal più recente: data, autore, titolo, firma dell'AI se c'è) ---");
    righe.insert(righe.end(), commit.begin(), commit.end());
    sezione("--- STATO DEI FILE (controllo di Velmora senza AI) ---");
    righe.push_back(stato);
    if (!misure.empty()) {
        sezione("--- LIMITI CON I NUMERI (contati da Velmora senza AI) ---");
        righe.push_back(Limiti::perAI(misure));
    }
    if (esito) {
        sezione("--- CONFRONTO CON IL RIFERIMENTO (controllo di Velmora senza AI) ---");
        righe.push_back(Resoconto::confronto(*esito));
    }
    for (auto* testi : {&differenze, &testiDocumenti, &testiCodice})
        for (auto& s : *testi) {
            sezione(std::move(s.titolo));
            righe.push_back(std::move(s.testo));
        }
    return Testo::unisci(righe, "\n");
}

} // namespace velmora::Presa
