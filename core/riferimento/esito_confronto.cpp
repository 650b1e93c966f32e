#include "riferimento/esito_confronto.h"

#include "base/json_record.h"

namespace velmora {

void to_json(nlohmann::json& j, const Giudizio& g) {
    j = nlohmann::json{{"problemi", g.problemi},
                       {"libere_cambiate", g.libere_cambiate},
                       {"opzionali_assenti", g.opzionali_assenti},
                       {"regole_contenuto", g.regole_contenuto},
                       {"senza_tipo", g.senza_tipo},
                       {"volute", g.volute},
                       {"da_rivedere", g.da_rivedere}};
}

void from_json(const nlohmann::json& j, Giudizio& g) {
    g.problemi = j.at("problemi").get<std::vector<std::string>>();
    g.libere_cambiate = j.at("libere_cambiate").get<std::vector<std::string>>();
    g.opzionali_assenti = j.at("opzionali_assenti").get<std::vector<std::string>>();
    g.regole_contenuto = j.at("regole_contenuto").get<std::vector<std::map<std::string, std::string>>>();
    g.senza_tipo = j.at("senza_tipo").get<std::vector<std::string>>();
    g.volute = j.at("volute").get<std::vector<Scelta>>();
    g.da_rivedere = j.at("da_rivedere").get<std::vector<Scelta>>();
}

void to_json(nlohmann::json& j, const EsitoConfronto& e) {
    j = nlohmann::json{{"derivato", e.derivato},
                       {"riferimento", e.riferimento},
                       {"regole", e.regole},
                       {"identici", e.identici},
                       {"diversi", e.diversi},
                       {"mancanti", e.mancanti},
                       {"aggiornamenti_persi", e.aggiornamenti_persi},
                       {"aggiornamenti_ricevuti", e.aggiornamenti_ricevuti}};
    if (e.profilo) j["profilo"] = *e.profilo;
    if (e.lingua) j["lingua"] = *e.lingua;
    if (e.nascita) j["nascita"] = *e.nascita;
    if (e.giudizio) j["giudizio"] = *e.giudizio;
}

void from_json(const nlohmann::json& j, EsitoConfronto& e) {
    e.derivato = j.at("derivato").get<std::string>();
    e.riferimento = j.at("riferimento").get<std::string>();
    e.regole = j.at("regole").get<std::string>();
    Json::facoltativo(j, "profilo", e.profilo);
    Json::facoltativo(j, "lingua", e.lingua);
    Json::facoltativo(j, "nascita", e.nascita);
    e.identici = j.at("identici").get<std::vector<std::string>>();
    e.diversi = j.at("diversi").get<std::vector<std::string>>();
    e.mancanti = j.at("mancanti").get<std::vector<std::string>>();
    e.aggiornamenti_persi = j.at("aggiornamenti_persi").get<std::vector<Aggiornamento>>();
    e.aggiornamenti_ricevuti = j.at("aggiornamenti_ricevuti").get<std::vector<Aggiornamento>>();
    Json::facoltativo(j, "giudizio", e.giudizio);
}

} // namespace velmora
