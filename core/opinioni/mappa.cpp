#include "opinioni/mappa.h"

#include "segreti/segreti.h"
#include "base/dati.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/git.h"
#include "base/impostazioni.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/file_domanda.h"
#include "opinioni/risposta.h"
#include "opinioni/testo.h"
#include "riferimento/archivio.h"
#include "riferimento/confronto.h"
#include "riferimento/testi_git.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace velmora::Mappa {

namespace {

using json = nlohmann::json;

// The reference folder is a path, never a pattern: a reference called "site*" must not
// take in "site2".
constexpr const char* letterali = "--literal-pathspecs";

struct Elenco {
    std::vector<std::string> file;
    std::unordered_map<std::string, std::string> date; // file -> day of its last change
    std::unordered_map<std::string, int64_t> modifiche;
    std::vector<std::string> storia;
};

// Git's tracked files, with the day and number of their changes, and the recent history.
void leggiGit(Elenco& e, const std::string& cartella, const std::string& radice) {
    const std::string rel = Base::relativo(cartella, radice);
    const std::vector<std::string> mai = Base::maiAprire(cartella);

    // NUL-separated names, so that any file name comes out whole.
    if (auto u = Base::git(radice, {letterali, "ls-files", "-z", "--", rel}))
        for (const auto& riga : Testo::dividi(*u, '\0', false)) {
            std::string f = Base::relativoTesto(riga, rel);
            if (!Base::escluso(f, mai)) e.file.push_back(std::move(f));
        }

    // Newest first, so a file's first appearance is its last change.
    if (auto u = Base::git(radice, {letterali, "log", "-z", "--format=%x00@@%ad", "--date=short", "--name-only",
                                    "--no-ext-diff", "--no-textconv", "--no-color", "--", rel})) {
        std::string data;
        Base::perNomiDelLog(
            *u, [&](std::string_view d) { data = d; },
            [&](std::string_view nome) {
                std::string f = Base::relativoTesto(std::string(nome), rel);
                ++e.modifiche[f];
                e.date.try_emplace(std::move(f), data);
            });
    }

    if (auto u = Base::git(radice, {letterali, "log", "-" + std::to_string(limiteStoria), "--format=%ad|%h|%s",
                                    "--date=short", "--no-color", "--", rel}))
        for (const auto& riga : Testo::dividi(*u, '\n', false)) {
            auto pezzi = Confronto::dividiAlMassimo(riga, '|', 2);
            if (pezzi.size() != 3) continue;
            // A subject is written by whoever committed: a key pasted into one is masked.
            pezzi[2] = Segreti::copri(pezzi[2]);
            e.storia.push_back(Testo::unisci(pezzi, " "));
        }
}

Elenco elenco(const std::string& cartella) {
    Elenco e;
    if (auto radice = Base::radiceGit(cartella)) leggiGit(e, cartella, *radice);
    // Nothing tracked (a folder that merely lies in some other repository, such as a home
    // folder kept in Git) is read as a folder, as the comparison reads it.
    if (e.file.empty()) e.file = Base::elencaFile(cartella);
    std::sort(e.file.begin(), e.file.end(), [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    // An index in the middle of a merge lists a path once per stage.
    e.file.erase(std::unique(e.file.begin(), e.file.end()), e.file.end());
    std::erase_if(e.file, [&](const std::string& f) { return !Base::eFile(Percorso::unisci(cartella, f)); });
    return e;
}

// The Markdown documents, shallow ones first, a folder's README before its other documents.
std::vector<std::string> documenti(const std::vector<std::string>& file) {
    struct Documento {
        std::string percorso;
        long livello;
        bool leggimi;
    };
    std::vector<Documento> d;
    for (const auto& f : file) {
        if (!Testo::finisceCon(Testo::minuscole(f), ".md")) continue;
        d.push_back({f, std::count(f.begin(), f.end(), '/'),
                     Testo::iniziaCon(Testo::minuscole(Percorso::nome(f)), "readme")});
    }
    std::stable_sort(d.begin(), d.end(), [](const Documento& a, const Documento& b) {
        if (a.livello != b.livello) return a.livello < b.livello;
        if (a.leggimi != b.leggimi) return a.leggimi;
        return Base::ordinePython(a.percorso, b.percorso);
    });
    std::vector<std::string> r;
    for (auto& x : d) r.push_back(std::move(x.percorso));
    return r;
}

std::string elencati(const std::vector<std::string>& v) { return Testo::unisci(v, ", "); }

struct Parte {
    std::vector<std::string> file; // paths and shell patterns
    std::optional<std::string> tipo;
};

std::vector<Parte> parti(const json& risposta) {
    std::vector<Parte> r;
    if (const json* lista = Risposta::lista(risposta, "parti"))
        for (const auto& p : *lista)
            r.push_back({Json::testi(p, "file").value_or(std::vector<std::string>{}), Json::testo(p, "tipo")});
    return r;
}

bool copre(const std::string& file, const std::string& voce) { return file == voce || Base::combacia(file, voce); }

// Which files of a list each entry of an answer covers. An answer may hold any number of
// entries: a plain path is looked up, and a pattern is matched only against the files that
// begin with the text before its first wildcard.
class Copertura {
  public:
    explicit Copertura(const std::vector<std::string>& elenco) : elenco_(elenco), ordine_(elenco.size()) {
        for (size_t i = 0; i < elenco.size(); ++i) posizioni_[elenco[i]].push_back(i);
        std::iota(ordine_.begin(), ordine_.end(), size_t{0});
        std::sort(ordine_.begin(), ordine_.end(), [&](size_t a, size_t b) { return elenco[a] < elenco[b]; });
    }

    // Calls `fai` with the position of each file that `voce` covers; false when none.
    template <class Fai> bool perOgni(const std::string& voce, const Fai& fai) const {
        if (Base::letterale(voce)) {
            const auto p = posizioni_.find(voce);
            if (p == posizioni_.end()) return false;
            for (size_t i : p->second) fai(i);
            return true;
        }
        const std::string_view inizio = std::string_view(voce).substr(0, voce.find_first_of("*?[\\"));
        bool almenoUno = false;
        auto i = std::lower_bound(ordine_.begin(), ordine_.end(), inizio,
                                  [&](size_t a, std::string_view p) { return elenco_[a].compare(p) < 0; });
        for (; i != ordine_.end() && Testo::iniziaCon(elenco_[*i], inizio); ++i)
            if (copre(elenco_[*i], voce)) {
                fai(*i);
                almenoUno = true;
            }
        return almenoUno;
    }

  private:
    const std::vector<std::string>& elenco_;
    std::vector<size_t> ordine_; // positions in byte order of the files
    std::unordered_map<std::string, std::vector<size_t>> posizioni_;
};

// The files that may enter a map: a path that leaves the reference folder never does.
std::vector<std::string> ammessi(const std::vector<std::string>& file) {
    std::vector<std::string> r;
    for (const auto& f : file)
        if (Risposta::percorsoAmmesso(f)) r.push_back(f);
    return r;
}

std::string senzaTrattini(std::string_view nome) {
    return std::string(Testo::rifila(nome, [](UChar32 c) { return c == '_'; }));
}

} // namespace

Domanda domanda(const std::string& riferimento, const std::vector<std::string>& derivati) {
    const std::string cartella = Base::assoluto(riferimento);
    Elenco e = elenco(cartella);

    std::vector<std::string> righe = {Testo::istruzioni("mappa"), "", "=== RIFERIMENTO: " + Percorso::nome(cartella) + " ===",
                                      "", "--- ELENCO DEI FILE (byte, ultima modifica, numero di modifiche) ---"};
    for (const auto& f : e.file) {
        auto d = e.date.find(f);
        auto n = e.modifiche.find(f);
        righe.push_back(f + " | " + std::to_string(Base::dimensione(Percorso::unisci(cartella, f))) + " | " +
                        (d == e.date.end() ? std::string("-") : d->second) + " | " +
                        std::to_string(n == e.modifiche.end() ? 0 : n->second));
    }
    righe.emplace_back();
    righe.emplace_back("--- STORIA (dal pi\u00f9 recente) ---");
    righe.insert(righe.end(), e.storia.begin(), e.storia.end());

    const Domande::Cartella delRiferimento(cartella);
    int64_t usati = 0;
    for (const auto& d : documenti(e.file)) {
        if (usati >= limiteDocumenti) break;
        if (Base::corrisponde(d, Base::segreti())) continue;
        // Read as every question reads: a tracked link to a secret file, out of the
        // reference or into a never-open folder reads as empty.
        const std::string testo = delRiferimento.leggi(d, std::min(limiteDocumento, limiteDocumenti - usati), avvisoDocumento);
        righe.emplace_back();
        righe.push_back("--- DOCUMENTO: " + d + " ---");
        righe.push_back(testo);
        usati += Testo::lunghezza(testo);
    }

    if (!derivati.empty()) {
        righe.emplace_back();
        righe.emplace_back("--- CONFRONTI CON I DERIVATI ---");
        for (const auto& p : derivati) {
            const EsitoConfronto c = Confronto::confronta(p, cartella);
            const auto nato = c.nascita ? std::optional<std::string>(c.nascita->data) : std::nullopt;
            righe.push_back("Derivato " + Percorso::nome(Base::assoluto(p)) + " (profilo " + Testo::py(c.profilo) +
                            ", nato il " + Testo::py(nato) + ")");
            righe.push_back("  identici: " + elencati(c.identici));
            righe.push_back("  cambiati: " + elencati(c.diversi));
            righe.push_back("  mancanti: " + elencati(c.mancanti));
        }
    }
    return {Testo::unisci(righe, "\n"), std::move(e.file)};
}

Controllo controlla(const json& risposta, const std::vector<std::string>& file) {
    const std::vector<std::string> elenco = ammessi(file);
    const Copertura copertura(elenco);
    std::vector<bool> coperto(elenco.size(), false);
    // An entry given again covers what it covered the first time.
    std::unordered_map<std::string, bool> viste;
    Controllo c;
    for (const auto& parte : parti(risposta))
        for (const auto& voce : parte.file) {
            auto [vista, nuova] = viste.try_emplace(voce, false);
            if (nuova) vista->second = copertura.perOgni(voce, [&](size_t i) { coperto[i] = true; });
            if (!vista->second) c.inventati.push_back(voce);
        }
    for (size_t i = 0; i < elenco.size(); ++i)
        if (!coperto[i]) c.dimenticati.push_back(elenco[i]);
    std::sort(c.dimenticati.begin(), c.dimenticati.end(),
              [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    c.dimenticati.erase(std::unique(c.dimenticati.begin(), c.dimenticati.end()), c.dimenticati.end());
    return c;
}

namespace {

Voto votoDelle(const std::vector<const json*>& risposte, const std::vector<std::string>& file,
               const std::vector<Decisione>& decisioni) {
    const std::vector<std::string> elenco = ammessi(file);
    const Copertura copertura(elenco);
    // What each answer says of each file: the kind of the parts with a kind that cover it
    // when they agree, nothing, or "discord" when they do not.
    constexpr const std::string* discorde = nullptr;
    std::vector<std::vector<std::optional<const std::string*>>> detti;
    std::vector<std::vector<Parte>> tutte;
    for (const json* r : risposte) tutte.push_back(parti(*r));
    for (const auto& risposta : tutte) {
        auto& detto = detti.emplace_back(elenco.size());
        std::unordered_map<std::string, std::unordered_set<std::string>> fatte; // kind -> entries applied
        for (const auto& parte : risposta) {
            // A part without a kind says nothing about its files.
            if (!parte.tipo) continue;
            auto& gia = fatte[*parte.tipo];
            for (const auto& voce : parte.file) {
                if (!gia.insert(voce).second) continue;
                copertura.perOgni(voce, [&](size_t i) {
                    auto& d = detto[i];
                    if (!d)
                        d = &*parte.tipo;
                    else if (*d != discorde && **d != *parte.tipo)
                        d = discorde;
                });
            }
        }
    }

    Voto v;
    for (size_t i = 0; i < elenco.size(); ++i) {
        const std::string& f = elenco[i];
        auto deciso = std::find_if(decisioni.begin(), decisioni.end(),
                                   [&](const Decisione& d) { return copre(f, d.first); });
        if (deciso != decisioni.end()) {
            v.tipi[f] = deciso->second;
            continue;
        }
        // Kinds in the order they first got a vote, with their votes.
        std::vector<std::pair<std::string, int>> voti;
        for (const auto& detto : detti) {
            if (!detto[i] || *detto[i] == discorde) continue;
            const std::string& scelto = **detto[i];
            auto it = std::find_if(voti.begin(), voti.end(), [&](const auto& x) { return x.first == scelto; });
            if (it == voti.end())
                voti.emplace_back(scelto, 1);
            else
                ++it->second;
        }
        std::stable_sort(voti.begin(), voti.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (voti.empty() || (voti.size() > 1 && voti[0].second == voti[1].second))
            v.contesi.push_back(f);
        else
            v.tipi[f] = voti[0].first;
    }
    return v;
}

} // namespace

Voto maggioranza(const std::vector<json>& risposte, const std::vector<std::string>& file,
                 const std::vector<Decisione>& decisioni) {
    std::vector<const json*> tutte;
    for (const auto& r : risposte) tutte.push_back(&r);
    return votoDelle(tutte, file, decisioni);
}

Voto votoDi(const json& risposta, const std::vector<std::string>& file) { return votoDelle({&risposta}, file, {}); }

std::string fileMappa(const std::string& riferimento) {
    const std::string cartella = Base::dati() + "/mappe";
    const std::string nome = senzaTrattini(Percorso::nome(Base::assoluto(riferimento)));
    const std::string reale = Base::reale(riferimento);
    std::string proprio = cartella + "/" + nome + "-" + FineLavoro::chiave(reale) + ".json";
    // A reference that once got a file of its own keeps it, whoever holds the plain name now.
    if (Base::eFile(proprio)) return proprio;
    std::string comune = cartella + "/" + nome + ".json";
    // A file that names no reference is nobody else's.
    auto j = Json::leggiFile(comune);
    auto altro = j ? Json::testo(*j, "riferimento") : std::nullopt;
    if (!altro || Testo::uguali(Base::reale(*altro), reale)) return comune;
    return proprio;
}

std::string approva(const json& risposta, const std::string& riferimento, const std::vector<std::string>& file,
                    const std::string& nome, const std::string& come) {
    const Voto voto = votoDi(risposta, file);

    auto registro = FineLavoro::riferimenti();
    // The entry under this key, else one for the same folder under another spelling.
    auto voce = registro.find(riferimento);
    if (voce == registro.end()) {
        const std::string reale = Base::reale(riferimento);
        voce = std::find_if(registro.begin(), registro.end(),
                            [&](const auto& v) { return Testo::uguali(Base::reale(v.first), reale); });
    }
    const std::string chiave = voce == registro.end() ? riferimento : voce->first;
    InfoRiferimento info = voce == registro.end()
                               ? InfoRiferimento{std::nullopt, Base::dati() + "/scelte", std::vector<std::string>{}}
                               : voce->second;

    const std::string cartella = Base::dati() + "/mappe";
    if (!File::creaCartelle(cartella))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::creaCartella, cartella, errno);
    const std::string percorso = fileMappa(riferimento);
    if (Base::eFile(percorso)) {
        // Two approvals in one second must not lose the map the second one replaces: the
        // later backup takes the first free name after the plain one.
        const std::string copia = percorso + ".prima-" + std::to_string(File::secondiOra());
        std::string libero = copia;
        for (int n = 2; ::access(libero.c_str(), F_OK) == 0; ++n) libero = copia + "-" + std::to_string(n);
        (void)File::copia(percorso, libero);
    }

    json prima = json::object();
    if (info.mappa)
        if (auto j = Json::leggiFile(Base::assoluto(*info.mappa)); j && j->is_object()) prima = std::move(*j);

    json mappa = {{"nome", nome},       {"riferimento", riferimento}, {"stato", "approvata"},
                  {"approvata", Archivio::oggi()}, {"come", come},          {"file", voto.tipi}};
    for (const char* chiaveVecchia : {"profili", "regole_contenuto"})
        if (prima.contains(chiaveVecchia)) mappa[chiaveVecchia] = prima[chiaveVecchia];
    File::scriviAtomico(percorso, Json::bello(mappa));

    info.mappa = percorso;
    registro[chiave] = std::move(info);
    Impostazioni::salvaRiferimenti(registro);
    return percorso;
}

} // namespace velmora::Mappa
