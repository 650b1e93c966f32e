#include "riferimento/coerenza_record.h"

#include "base/json_record.h"

namespace velmora {

void to_json(nlohmann::json& j, const Verifica& v) {
    j = nlohmann::json{{"commit", v.commit}, {"esito", v.esito}};
    if (v.quota) j["quota"] = *v.quota;
}

void from_json(const nlohmann::json& j, Verifica& v) {
    v.commit = j.at("commit").get<std::string>();
    v.esito = j.at("esito").get<std::string>();
    Json::facoltativo(j, "quota", v.quota);
}

void to_json(nlohmann::json& j, const Novita& n) {
    j = nlohmann::json{
        {"decisa", n.decisa}, {"stato", n.stato}, {"testo", n.testo}, {"verifiche", n.verifiche}};
}

void from_json(const nlohmann::json& j, Novita& n) {
    n.decisa = j.at("decisa").get<std::string>();
    n.stato = j.at("stato").get<std::string>();
    n.testo = j.at("testo").get<std::string>();
    n.verifiche = j.at("verifiche").get<std::vector<Verifica>>();
}

void to_json(nlohmann::json& j, const EsitoCoerenza& e) {
    j = nlohmann::json{{"confronto", e.confronto}, {"novita", e.novita}};
    if (e.quaderno) j["quaderno"] = *e.quaderno;
}

void from_json(const nlohmann::json& j, EsitoCoerenza& e) {
    e.confronto = j.at("confronto").get<EsitoConfronto>();
    Json::facoltativo(j, "quaderno", e.quaderno);
    e.novita = j.at("novita").get<std::vector<Novita>>();
}

} // namespace velmora
