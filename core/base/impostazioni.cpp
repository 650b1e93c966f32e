#include "base/impostazioni.h"

#include "base/dati.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/preferenze.h"
#include "base/record.h"
#include "base/testo.h"

#include <algorithm>
#include <cerrno>

namespace velmora::Impostazioni {

namespace {

void creaDati() {
    std::string d = Base::dati();
    if (!File::creaCartelle(d))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::creaCartella, d, errno);
}

bool formaRegistro(const Json::json& j) {
    if (!j.is_object()) return false;
    try {
        (void)j.get<std::map<std::string, InfoRiferimento>>();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool formaMaiAprire(const Json::json& j) {
    if (!j.is_object()) return false;
    for (const auto& [parent, nomi] : j.items()) {
        if (!nomi.is_array()) return false;
        for (const auto& n : nomi)
            if (!n.is_string()) return false;
    }
    return true;
}

// Keys compare under canonical equivalence, as text keys do unless a lookup is exact.
template <typename M>
auto trova(M& mappa, const std::string& chiave) {
    auto it = mappa.find(chiave);
    if (it != mappa.end()) return it;
    return std::find_if(mappa.begin(), mappa.end(), [&](const auto& v) { return Testo::uguali(v.first, chiave); });
}

} // namespace

void salvaRiferimenti(const std::map<std::string, InfoRiferimento>& registro) {
    creaDati();
    std::string file = FineLavoro::fileRiferimenti();
    if (!Record::primaDiSostituire(file, formaRegistro))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::sostituisci, file, errno);
    File::scriviAtomico(file, Json::bello(Json::json(registro)));
}

void aggiungiRiferimento(const std::string& riferimento, const std::vector<std::string>& progetti) {
    auto registro = FineLavoro::riferimenti();
    std::string chiave = Base::reale(riferimento);
    InfoRiferimento voce{.scelte = Base::dati() + "/scelte"};
    if (auto it = trova(registro, chiave); it != registro.end()) {
        voce = it->second;
        chiave = it->first;
    }
    std::vector<std::string> derivati;
    derivati.reserve(progetti.size());
    for (const auto& p : progetti)
        if (std::string r = Base::reale(p); std::find(derivati.begin(), derivati.end(), r) == derivati.end())
            derivati.push_back(std::move(r));
    voce.derivati = std::move(derivati);
    if (!voce.scelte) voce.scelte = Base::dati() + "/scelte";
    registro[chiave] = std::move(voce);
    salvaRiferimenti(registro);
}

void togliRiferimento(const std::string& chiave) {
    auto registro = FineLavoro::riferimenti();
    // The key as the registry holds it, exactly: the caller passes a key it was given.
    registro.erase(chiave);
    salvaRiferimenti(registro);
}

std::map<std::string, std::vector<std::string>> maiAprire() { return Base::leggiMaiAprire(); }

void scriviMaiAprire(const std::map<std::string, std::vector<std::string>>& elenco) {
    creaDati();
    std::string file = Base::fileMaiAprire();
    if (!Record::primaDiSostituire(file, formaMaiAprire))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::sostituisci, file, errno);
    File::scriviAtomico(file, Json::bello(Json::json(elenco)));
}

void aggiungiMaiAprire(const std::string& cartella) {
    auto elenco = maiAprire();
    std::string reale = Base::reale(cartella);
    std::string parent = Percorso::cartella(reale), nome = Percorso::nome(reale);
    auto it = trova(elenco, parent);
    if (it == elenco.end()) it = elenco.emplace(parent, std::vector<std::string>{}).first;
    auto& nomi = it->second;
    if (std::none_of(nomi.begin(), nomi.end(), [&](const std::string& n) { return Testo::uguali(n, nome); }))
        nomi.push_back(nome);
    scriviMaiAprire(elenco);
}

void togliMaiAprire(const std::string& cartella) {
    auto elenco = maiAprire();
    std::string parent = Percorso::cartella(cartella), nome = Percorso::nome(cartella);
    if (auto it = trova(elenco, parent); it != elenco.end()) {
        auto& nomi = it->second;
        std::erase_if(nomi, [&](const std::string& n) { return Testo::uguali(n, nome); });
        if (nomi.empty()) elenco.erase(it);
    }
    scriviMaiAprire(elenco);
}

std::vector<std::string> elencoMaiAprire() {
    std::vector<std::pair<std::string, std::string>> voci; // (canonical form, path)
    for (const auto& [parent, nomi] : maiAprire())
        for (const auto& n : nomi) {
            std::string p = Percorso::unisci(parent, n);
            voci.emplace_back(Testo::nfc(p), p);
        }
    // UTF-8 byte order is code-point order.
    std::stable_sort(voci.begin(), voci.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> risultato;
    risultato.reserve(voci.size());
    for (auto& v : voci) risultato.push_back(std::move(v.second));
    return risultato;
}

bool configurazioneCompletata() { return Preferenze::booleano("configurazioneCompletata").value_or(false); }

void configurazioneCompletata(bool valore) { Preferenze::imposta("configurazioneCompletata", valore); }

} // namespace velmora::Impostazioni
