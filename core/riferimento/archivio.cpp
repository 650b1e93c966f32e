#include "riferimento/archivio.h"

#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/record.h"
#include "base/regole.h"
#include "base/testo.h"
#include "riferimento/coerenza.h"
#include "riferimento/testi_git.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unordered_set>

namespace velmora {

std::string ProgettoVelmora::nome() const { return Percorso::nome(percorso); }

std::string ProgettoVelmora::nomeRiferimento() const {
    if (mappa) {
        Regole r = Regole::carica(mappa);
        if (!r.nome.empty()) return r.nome;
    }
    return Percorso::nome(riferimento);
}

std::optional<std::string> ProgettoVelmora::fileScelte() const { return Archivio::fileScelte(scelte, percorso); }

} // namespace velmora

namespace velmora::Archivio {

namespace {

using json = nlohmann::json;

bool esiste(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0;
}

// Names compared as people of the user's locale expect, ignoring case (accents still
// count). The "C"/POSIX locale has a collation of its own that puts every capital before
// every small letter, so it counts as no locale at all.
std::unique_ptr<icu::Collator> collatore() {
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0 || std::strcmp(locale.getLanguage(), "c") == 0 ||
        locale.getLanguage()[0] == '\0')
        locale = icu::Locale::getRoot();
    UErrorCode e = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, e));
    if (U_FAILURE(e)) return nullptr;
    c->setStrength(icu::Collator::SECONDARY);
    return c;
}

// The "scelte" list as found. Any array is kept whole, entries of unknown shape included:
// only an object with a text "file" is ever looked at.
json elencoScelte(const FileScelte& contenuto) {
    auto it = contenuto.find("scelte");
    if (it != contenuto.end() && it->second.is_array()) return it->second;
    return json::array();
}

// A "scelte" that is there but no list cannot be kept by the rewrite: the file is kept
// aside first, as an unreadable one would be.
void mettiDaParteSeElencoStrano(const std::string& percorso, const FileScelte& contenuto) {
    auto it = contenuto.find("scelte");
    if (it == contenuto.end() || it->second.is_array()) return;
    const auto diForma = [](const json& j) {
        auto s = j.find("scelte");
        return j.is_object() && (s == j.end() || s->is_array());
    };
    if (!Record::primaDiSostituire(percorso, diForma))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::sostituisci, percorso, errno);
}

std::optional<std::string> fileDelle(const json& voce) {
    return voce.is_object() ? Json::testo(voce, "file") : std::nullopt;
}

// A "sito" naming another folder in the file this project writes is its own earlier
// place (fileScelte gives another project's file to nobody): it takes the project's path.
void aggiornaSito(FileScelte& contenuto, const ProgettoVelmora& progetto) {
    auto it = contenuto.find("sito");
    if (it == contenuto.end() || !it->second.is_string()) return;
    if (!Testo::uguali(Base::reale(it->second.get<std::string>()), Base::reale(progetto.percorso)))
        it->second = progetto.percorso;
}

} // namespace

std::vector<ProgettoVelmora> progetti() {
    std::vector<ProgettoVelmora> r;
    for (const auto& [riferimento, info] : FineLavoro::riferimenti()) {
        std::vector<std::string> derivati =
            info.derivati && !info.derivati->empty() ? *info.derivati : Coerenza::derivatiDaSolvenna(riferimento);
        for (const auto& p : derivati) {
            if (!esiste(p)) continue; // a project folder that is gone is simply not listed
            r.push_back(ProgettoVelmora{Base::reale(p), riferimento, info.mappa, info.scelte});
        }
    }

    std::vector<std::string> nomi;
    nomi.reserve(r.size());
    for (const auto& p : r) nomi.push_back(p.nome());
    std::vector<size_t> ordine(r.size());
    for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = i;
    auto c = collatore();
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
        if (!c) return Testo::piegato(nomi[a]) < Testo::piegato(nomi[b]);
        UErrorCode e = U_ZERO_ERROR;
        return c->compareUTF8(nomi[a], nomi[b], e) == UCOL_LESS;
    });
    std::vector<ProgettoVelmora> ordinati;
    ordinati.reserve(r.size());
    for (size_t i : ordine) ordinati.push_back(std::move(r[i]));
    return ordinati;
}

EsitoCoerenza controlla(const ProgettoVelmora& progetto) {
    return Coerenza::controlla(progetto.percorso, progetto.riferimento,
                               {.regole = Regole::carica(progetto.mappa),
                                .scelte = Scelta::carica(progetto.fileScelte())});
}

FileScelte leggiFileScelte(const std::string& percorso) {
    if (auto j = Json::leggiFile(percorso); j && j->is_object()) return j->get<FileScelte>();
    return FileScelte{{"scelte", json::array()}};
}

void scriviFileScelte(const std::string& percorso, const FileScelte& contenuto) {
    const std::string cartella = Percorso::cartella(percorso);
    if (!cartella.empty() && !File::creaCartelle(cartella))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::creaCartella, cartella, errno);
    if (!Record::primaDiSostituire(percorso))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::sostituisci, percorso, errno);
    File::scriviAtomico(percorso, Json::bello(json(contenuto)));
}

std::vector<Scelta> aggiungiScelte(const ProgettoVelmora& progetto, const std::vector<Scelta>& scelte) {
    auto percorso = progetto.fileScelte();
    if (!percorso) return {};
    FileScelte contenuto = leggiFileScelte(*percorso);
    mettiDaParteSeElencoStrano(*percorso, contenuto);
    json elenco = elencoScelte(contenuto);

    std::unordered_set<std::string> presenti;
    for (const auto& voce : elenco)
        if (auto f = fileDelle(voce)) presenti.insert(Confronto::chiaveTesto(*f));

    std::vector<Scelta> aggiunte;
    for (const auto& s : scelte) {
        if (presenti.count(Confronto::chiaveTesto(s.file))) continue;
        aggiunte.push_back(s);
        elenco.push_back(json(s));
    }
    contenuto["scelte"] = std::move(elenco);
    if (!contenuto.count("sito")) contenuto["sito"] = progetto.percorso;
    aggiornaSito(contenuto, progetto);
    scriviFileScelte(*percorso, contenuto);
    return aggiunte;
}

void togliScelta(const ProgettoVelmora& progetto, const std::string& file) {
    auto percorso = progetto.fileScelte();
    if (!percorso) return;
    FileScelte contenuto = leggiFileScelte(*percorso);
    mettiDaParteSeElencoStrano(*percorso, contenuto);
    json elenco = json::array();
    for (auto& voce : elencoScelte(contenuto)) {
        auto f = fileDelle(voce);
        if (f && Testo::uguali(*f, file)) continue;
        elenco.push_back(std::move(voce));
    }
    contenuto["scelte"] = std::move(elenco);
    aggiornaSito(contenuto, progetto);
    scriviFileScelte(*percorso, contenuto);
}

Scelta nuovaScelta(const std::string& file, bool daRivedere, const std::string& motivo,
                   const std::optional<std::string>& quando, const std::optional<std::string>& giorno) {
    const std::string data = giorno ? *giorno : oggi();
    Scelta s;
    s.file = file;
    s.stato = daRivedere ? "da_rivedere" : "voluta";
    if (daRivedere) s.titolo = L("Da rivedere", "To review");
    s.perche = motivo;
    s.dal = data;
    s.quando = quando;
    s.decisa_da = L("tu, da Velmora, il ", "you, from Velmora, on ") + data;
    return s;
}

std::string oggi() { return Tempo::formatta(Tempo::adesso(), "yyyy-MM-dd", "en_US_POSIX"); }

std::optional<Tempo::Istante> ultimoControllo(const ProgettoVelmora& progetto) {
    struct stat st {};
    if (::stat(FineLavoro::fileRicordo(progetto.percorso).c_str(), &st) != 0) return std::nullopt;
    auto dopo = std::chrono::seconds(Piattaforma::modificato(st).tv_sec) + std::chrono::nanoseconds(Piattaforma::modificato(st).tv_nsec);
    return Tempo::Istante(std::chrono::duration_cast<Tempo::Istante::duration>(dopo));
}

std::string sha16(const std::string& testo) { return FineLavoro::chiave(testo); }

} // namespace velmora::Archivio
