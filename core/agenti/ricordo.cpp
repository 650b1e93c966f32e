#include "agenti/ricordo.h"

#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/file.h"
#include "base/json.h"
#include "base/json_record.h"
#include "base/percorsi.h"
#include "base/testo.h"

namespace velmora::FineLavoro {

namespace {

using nlohmann::json;

using Json::facoltativo;
using Json::richiesto;
using Json::testiRichiesti;
using Json::testoFacoltativo;
using Json::testoRichiesto;
using Json::tipoSbagliato;

template <typename T>
std::optional<T> leggi(const std::string& percorso) {
    auto j = Json::leggiFile(percorso);
    if (!j) return std::nullopt;
    try {
        return j->get<T>();
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Compact, with bytes that are not UTF-8 replaced rather than failing the write.
template <typename T>
bool scrivi(const std::string& percorso, const T& valore) {
    return File::scriviAtomicoSilenzioso(percorso, Json::compatto(json(valore)));
}

} // namespace

void to_json(json& j, const Ricordo& r) {
    j = json{{"derivato", r.derivato}, {"segnalazioni", r.segnalazioni}, {"data", r.data}, {"ai", r.ai}};
    if (r.impronta) j["impronta"] = *r.impronta;
    if (r.visto) j["visto"] = *r.visto;
}

void from_json(const json& j, Ricordo& r) {
    r.derivato = testoRichiesto(j, "derivato");
    r.impronta = testoFacoltativo(j, "impronta");
    r.segnalazioni = testiRichiesti(j, "segnalazioni");
    r.data = testoRichiesto(j, "data");
    r.ai = testoRichiesto(j, "ai");
    r.visto = testoFacoltativo(j, "visto");
}

void to_json(json& j, const UltimoLavoro& u) {
    j = json{{"ai", u.ai}, {"data", u.data}, {"fermati", u.fermati}};
    if (u.copia) j["copia"] = *u.copia;
}

void from_json(const json& j, UltimoLavoro& u) {
    u.ai = testoRichiesto(j, "ai");
    u.data = testoRichiesto(j, "data");
    const json& f = richiesto(j, "fermati");
    if (!f.is_array()) tipoSbagliato(j, "fermati");
    u.fermati = f.get<std::vector<Collegamenti::Fermato>>();
    facoltativo(j, "copia", u.copia);
}

std::string fileUltimo(const std::string& progetto) { return cartellaFineLavoro() + "/" + chiave(progetto) + "-ultimo.json"; }

std::string fileSpariti(const std::string& progetto) { return cartellaFineLavoro() + "/" + chiave(progetto) + "-spariti.txt"; }

std::optional<Ricordo> leggiRicordo(const std::string& progetto) { return leggi<Ricordo>(fileRicordo(progetto)); }

std::optional<UltimoLavoro> ultimoLavoro(const std::string& progetto) {
    return leggi<UltimoLavoro>(fileUltimo(Base::reale(progetto)));
}

bool scriviRicordo(const std::string& progetto, const Ricordo& r) { return scrivi(fileRicordo(progetto), r); }

bool scriviUltimo(const std::string& progetto, const UltimoLavoro& u) { return scrivi(fileUltimo(progetto), u); }

std::string unisciSpariti(const std::vector<std::string>& spariti) {
    // Repaired so the stored text reads back exactly as written, and the next check
    // does not take the same files for new ones.
    return Testo::utf8Riparato(Testo::unisci(spariti, std::string_view("\0", 1)));
}

std::optional<std::string> leggiSpariti(const std::string& progetto) { return Base::leggiTesto(fileSpariti(progetto)); }

bool scriviSpariti(const std::string& progetto, const std::vector<std::string>& spariti) {
    return File::scriviAtomicoSilenzioso(fileSpariti(progetto), unisciSpariti(spariti));
}

} // namespace velmora::FineLavoro
