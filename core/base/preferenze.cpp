#include "base/preferenze.h"

#include "base/errore.h"
#include "base/file.h"
#include "base/json.h"
#include "base/record.h"
#include "piattaforma/piattaforma.h"

namespace velmora::Preferenze {

namespace {

Json::json leggiTutto() {
    auto j = Json::leggiFile(file());
    return j && j->is_object() ? *j : Json::json::object();
}

void scrivi(const Json::json& tutto) {
    if (!Record::primaDiSostituire(file()))
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::sostituisci, file(), errno);
    // Creates the folder (~/.config itself may be missing on a fresh account).
    File::scriviAtomico(file(), Json::bello(tutto));
}

} // namespace

std::string file() { return Piattaforma::configurazione() + "/Velmora/preferenze.json"; }

std::optional<bool> booleano(const std::string& chiave) { return Json::booleano(leggiTutto(), chiave.c_str()); }

std::optional<std::string> testo(const std::string& chiave) { return Json::testo(leggiTutto(), chiave.c_str()); }

std::optional<long long> intero(const std::string& chiave) { return Json::intero(leggiTutto(), chiave.c_str()); }

void imposta(const std::string& chiave, const nlohmann::json& valore) {
    auto tutto = leggiTutto();
    tutto[chiave] = valore;
    scrivi(tutto);
}

void togli(const std::string& chiave) {
    auto tutto = leggiTutto();
    tutto.erase(chiave);
    scrivi(tutto);
}

} // namespace velmora::Preferenze
