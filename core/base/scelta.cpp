#include "base/scelta.h"

#include "base/json.h"
#include "base/json_record.h"
#include "base/lingua.h"
#include "base/percorsi.h"

namespace velmora {

namespace {

template <typename T>
void metti(nlohmann::json& j, const char* chiave, const std::optional<T>& v) {
    if (v) j[chiave] = *v;
}

} // namespace

bool Scelta::eDaRivedere() const { return stato == "da_rivedere"; }

std::optional<std::string> Scelta::testoNonServe() const {
    if (non_serve_piu == "uguale")
        return L("Questa scelta non serve più: il file è di nuovo uguale al riferimento. Puoi toglierla.",
                 "This choice is no longer needed: the file matches the reference again. You can remove it.");
    if (non_serve_piu == "sparito")
        return L("Questa scelta non serve più: il file non c'è più né nel progetto né nel riferimento. Puoi toglierla.",
                 "This choice is no longer needed: the file is gone from both the project and the reference. You "
                 "can remove it.");
    return std::nullopt;
}

std::vector<Scelta> Scelta::carica(const std::optional<std::string>& percorso) {
    if (!percorso) return {};
    auto j = Json::leggiFile(Base::assoluto(*percorso));
    if (!j || !j->is_object()) return {};
    auto it = j->find("scelte");
    if (it == j->end()) return {};
    try {
        return it->get<std::vector<Scelta>>();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

void to_json(nlohmann::json& j, const Scelta& s) {
    j = nlohmann::json::object();
    j["file"] = s.file;
    metti(j, "stato", s.stato);
    metti(j, "titolo", s.titolo);
    j["perche"] = s.perche;
    metti(j, "dal", s.dal);
    metti(j, "fino_a", s.fino_a);
    metti(j, "quando", s.quando);
    metti(j, "decisa_da", s.decisa_da);
    metti(j, "da", s.da);
    metti(j, "riferimento_cambiato", s.riferimento_cambiato);
    metti(j, "non_serve_piu", s.non_serve_piu);
}

void from_json(const nlohmann::json& j, Scelta& s) {
    // at() throws for a missing key and get() for a value of another type (null included).
    s.file = j.at("file").get<std::string>();
    s.perche = j.at("perche").get<std::string>();
    Json::facoltativo(j, "stato", s.stato);
    Json::facoltativo(j, "titolo", s.titolo);
    Json::facoltativo(j, "dal", s.dal);
    Json::facoltativo(j, "fino_a", s.fino_a);
    Json::facoltativo(j, "quando", s.quando);
    Json::facoltativo(j, "decisa_da", s.decisa_da);
    Json::facoltativo(j, "da", s.da);
    Json::facoltativo(j, "riferimento_cambiato", s.riferimento_cambiato);
    Json::facoltativo(j, "non_serve_piu", s.non_serve_piu);
}

} // namespace velmora
