#include "base/info_riferimento.h"

namespace velmora {

namespace {

template <typename T>
void campo(const nlohmann::json& j, const char* chiave, std::optional<T>& dove) {
    auto it = j.find(chiave);
    if (it == j.end() || it->is_null())
        dove.reset();
    else
        dove = it->template get<T>(); // a value of another type throws type_error
}

} // namespace

void to_json(nlohmann::json& j, const InfoRiferimento& r) {
    j = nlohmann::json::object();
    if (r.mappa) j["mappa"] = *r.mappa;
    if (r.scelte) j["scelte"] = *r.scelte;
    if (r.derivati) j["derivati"] = *r.derivati;
}

void from_json(const nlohmann::json& j, InfoRiferimento& r) {
    if (!j.is_object())
        throw nlohmann::json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
    campo(j, "mappa", r.mappa);
    campo(j, "scelte", r.scelte);
    campo(j, "derivati", r.derivati);
}

} // namespace velmora
