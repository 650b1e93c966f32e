#include "riferimento/nascita.h"

#include "base/json_record.h"

namespace velmora {

void to_json(nlohmann::json& j, const Nascita& n) {
    j = nlohmann::json{{"commit", n.commit}, {"data", n.data}, {"istante", n.istante}, {"titolo", n.titolo}};
}

void to_json(nlohmann::json& j, const Aggiornamento& a) {
    j = nlohmann::json{{"commit", a.commit}, {"data", a.data}, {"titolo", a.titolo}, {"file", a.file}};
    if (a.quota) j["quota"] = *a.quota;
}

void from_json(const nlohmann::json& j, Nascita& n) {
    n.commit = j.at("commit").get<std::string>();
    n.data = j.at("data").get<std::string>();
    n.istante = j.at("istante").get<std::string>();
    n.titolo = j.at("titolo").get<std::string>();
}

void from_json(const nlohmann::json& j, Aggiornamento& a) {
    a.commit = j.at("commit").get<std::string>();
    a.data = j.at("data").get<std::string>();
    a.titolo = j.at("titolo").get<std::string>();
    a.file = j.at("file").get<std::vector<std::string>>();
    Json::facoltativo(j, "quota", a.quota);
}

} // namespace velmora
