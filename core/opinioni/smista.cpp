#include "opinioni/smista.h"

#include "segreti/segreti.h"
#include "base/elenco.h"
#include "base/file.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/file_domanda.h"
#include "opinioni/risposta.h"
#include "opinioni/testo.h"
#include "riferimento/testi_git.h"

#include <map>

namespace velmora::Smista {

namespace {

// The answer's path as the question spells its files: "./css/a.css" and "css//a.css" are
// "css/a.css". An absolute path stays as it is, and so matches no file of the question.
std::string comeNellaDomanda(std::string_view percorso) {
    if (percorso.empty() || percorso.front() == '/') return std::string(percorso);
    std::vector<std::string> pezzi;
    for (auto& p : Testo::dividi(percorso, '/', false))
        if (p != ".") pezzi.push_back(std::move(p));
    return Testo::unisci(pezzi, "/");
}

} // namespace

Domanda domanda(const EsitoConfronto& esito) {
    const std::string& R = esito.riferimento;
    const std::string& P = esito.derivato;

    std::map<std::string, std::vector<std::string>> aggiornamenti;
    for (const auto& a : esito.aggiornamenti_persi)
        for (const auto& f : a.file)
            aggiornamenti[f].push_back(a.data + " \u00ab" + Segreti::copri(a.titolo) + "\u00bb");

    std::vector<std::string> righe = {Testo::istruzioni("smista"), "",
                                      "=== PROGETTO " + Percorso::nome(P) + ", RIFERIMENTO " +
                                          (esito.regole.empty() ? Percorso::nome(R) : esito.regole) + " ==="};
    Domanda d;
    if (!esito.giudizio) {
        d.testo = Testo::unisci(righe, "\n");
        return d;
    }

    // Both sides read as every question reads a folder's files: never a secret file, by
    // name or through a link, nor a link out of its folder or into a never-open one.
    const Domande::Cartella delRiferimento(R), delProgetto(P);
    int64_t totale = 0;
    for (const auto& f : esito.giudizio->problemi) {
        if (Base::corrisponde(f, Base::segreti())) continue;
        std::string D = Base::eFile(Percorso::unisci(P, f))
                            ? Domande::differenza(delRiferimento.testo(f), delProgetto.testo(f), f, limiteDiff)
                            : std::string(manca);
        // File by file: once a large difference no longer fits, a later small one still may.
        if (totale + Testo::lunghezza(D) > limiteTotale) D = troppo;
        totale += Testo::lunghezza(D);

        righe.emplace_back();
        righe.push_back("--- FILE: " + f + " ---");
        if (auto it = aggiornamenti.find(f); it != aggiornamenti.end())
            righe.push_back(std::string(persi) + Testo::unisci(it->second, "; "));
        righe.push_back(std::move(D));
        d.file.push_back(f);
    }
    d.testo = Testo::unisci(righe, "\n");
    return d;
}

std::optional<std::string> fileChiesto(std::string_view risposta, const std::vector<std::string>& file) {
    return FileChiesti(file)(risposta);
}

FileChiesti::FileChiesti(const std::vector<std::string>& file) {
    for (const auto& f : file)
        if (Risposta::percorsoAmmesso(f)) perChiave_.emplace(Confronto::chiaveTesto(f), f);
}

std::optional<std::string> FileChiesti::operator()(std::string_view risposta) const {
    const auto f = perChiave_.find(Confronto::chiaveTesto(comeNellaDomanda(risposta)));
    if (f == perChiave_.end()) return std::nullopt;
    return f->second;
}

std::vector<Scelta> proposte(const nlohmann::json& risposta, const std::string& nomeAI, const std::string& oggi,
                             const std::vector<std::string>& file) {
    std::vector<Scelta> r;
    const FileChiesti chiesti(file);
    for (const auto& voce : Risposta::oggetti(risposta, "voci")) {
        if (Json::testo(voce, "tipo") != "personalizzazione") continue;
        auto f = Json::testo(voce, "file");
        if (!f) continue;
        auto chiesto = chiesti(*f);
        if (!chiesto) continue;
        Scelta s;
        s.file = std::move(*chiesto);
        s.stato = "voluta";
        s.perche = "personalizzazione: " + Json::testo(voce, "spiegazione").value_or("");
        s.dal = oggi;
        s.decisa_da = "proposta da " + nomeAI + ", da confermare";
        r.push_back(std::move(s));
    }
    return r;
}

} // namespace velmora::Smista
