#include "marchio/stato.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/record.h"

namespace velmora::Marchio {

namespace {

std::string chiaveProgetto(const std::string& progetto) { return FineLavoro::chiave(Base::reale(progetto)); }

std::optional<Stato> decodifica(const Json::json& j) {
    try {
        return j.get<Stato>();
    } catch (const Json::json::exception&) {
        return std::nullopt;
    }
}

// A state file that exists, is not empty and does not decode is kept aside before it is
// replaced.
bool diForma(const Json::json& j) { return j.is_object() && decodifica(j); }

} // namespace

std::string cartellaDati() { return Base::dati() + "/marchio"; }

std::string fileStato(const std::string& progetto) { return cartellaDati() + "/" + chiaveProgetto(progetto) + ".json"; }

std::string fileCache(const std::string& progetto) {
    return cartellaDati() + "/" + chiaveProgetto(progetto) + "-letture.json";
}

std::string fileRaccolta(const std::string& progetto) {
    return cartellaDati() + "/" + chiaveProgetto(progetto) + "-raccolta.bin";
}

Stato stato(const std::string& progetto) {
    auto j = Json::leggiFile(fileStato(progetto));
    if (!j) return {};
    return decodifica(*j).value_or(Stato{});
}

void salva(const std::string& progetto, const Stato& s) {
    File::creaCartelle(cartellaDati());
    std::string percorso = fileStato(progetto);
    std::string testo;
    try {
        testo = Json::bello(Json::json(s));
    } catch (const Json::json::exception&) {
        return;
    }
    if (!Record::primaDiSostituire(percorso, diForma)) return;
    File::scriviAtomicoSilenzioso(percorso, testo);
}

void salvaCache(const std::string& progetto, const std::map<std::string, Cache>& voci) {
    File::creaCartelle(cartellaDati());
    std::string testo;
    try {
        testo = Json::compatto(Json::json(voci));
    } catch (const Json::json::exception&) {
        return;
    }
    File::scriviAtomicoSilenzioso(fileCache(progetto), testo);
}

} // namespace velmora::Marchio
