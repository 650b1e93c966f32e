#include "base/info_riferimento.h"

#include "base/json_record.h"

namespace velmora {

void to_json(nlohmann::json& j, const InfoRiferimento& r) {
    j = nlohmann::json::object();
    if (r.mappa) j["mappa"] = *r.mappa;
    if (r.scelte) j["scelte"] = *r.scelte;
    if (r.derivati) j["derivati"] = *r.derivati;
}

void from_json(const nlohmann::json& j, InfoRiferimento& r) {
    Json::richiediOggetto(j);
    Json::facoltativo(j, "mappa", r.mappa);
    Json::facoltativo(j, "scelte", r.scelte);
    Json::facoltativo(j, "derivati", r.derivati);
}

} // namespace velmora
