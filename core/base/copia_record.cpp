#include "base/copia_record.h"

namespace velmora {

namespace {

using nlohmann::json;

[[noreturn]] void tipoSbagliato(const json& j, const char* chiave) {
    throw json::type_error::create(302, std::string("wrong type for ") + chiave, &j);
}

const json& richiesto(const json& j, const char* chiave) {
    if (!j.is_object())
        throw json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
    return j.at(chiave); // out_of_range when missing
}

std::string testo(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!v.is_string()) tipoSbagliato(j, chiave);
    return v.get<std::string>();
}

std::optional<std::string> testoFacoltativo(const json& j, const char* chiave) {
    auto it = j.find(chiave);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) tipoSbagliato(j, chiave);
    return it->get<std::string>();
}

bool booleano(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!v.is_boolean()) tipoSbagliato(j, chiave);
    return v.get<bool>();
}

std::vector<std::string> testi(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!v.is_array()) tipoSbagliato(j, chiave);
    std::vector<std::string> r;
    r.reserve(v.size());
    for (const auto& e : v) {
        if (!e.is_string()) tipoSbagliato(j, chiave);
        r.push_back(e.get<std::string>());
    }
    return r;
}

} // namespace

void to_json(json& j, const VoceCopia& v) {
    // nlohmann writes the shortest text that reads back as the same double, which the
    // comparison of times relies on.
    j = json{{"dimensione", v.dimensione}, {"data", v.data}, {"copiato", v.copiato}};
    if (v.sparito) j["sparito"] = *v.sparito;
}

void from_json(const json& j, VoceCopia& v) {
    const json& d = richiesto(j, "dimensione");
    if (!d.is_number_integer()) tipoSbagliato(j, "dimensione");
    v.dimensione = d.get<int64_t>();
    const json& t = richiesto(j, "data");
    if (!t.is_number()) tipoSbagliato(j, "data");
    v.data = t.get<double>();
    v.copiato = booleano(j, "copiato");
    v.sparito = testoFacoltativo(j, "sparito");
}

void to_json(json& j, const ElencoCopia& e) {
    j = json{{"cartella", e.cartella},
             {"quando", e.quando},
             {"data", e.data},
             {"voci", e.voci},
             {"soloElenco", e.soloElenco}};
    if (e.ai) j["ai"] = *e.ai;
}

void from_json(const json& j, ElencoCopia& e) {
    e.cartella = testo(j, "cartella");
    e.quando = testo(j, "quando");
    e.data = testo(j, "data");
    e.ai = testoFacoltativo(j, "ai");
    const json& voci = richiesto(j, "voci");
    if (!voci.is_object()) tipoSbagliato(j, "voci");
    e.voci.clear();
    for (const auto& [percorso, voce] : voci.items())
        e.voci.emplace(percorso, voce.get<VoceCopia>());
    e.soloElenco = booleano(j, "soloElenco");
}

void to_json(json& j, const StatoCopia& s) {
    j = json{{"quando", s.quando}, {"data", s.data},       {"modificati", s.modificati},
             {"nuovi", s.nuovi},   {"spariti", s.spariti}, {"recuperabili", s.recuperabili}};
    if (s.ai) j["ai"] = *s.ai;
}

void from_json(const json& j, StatoCopia& s) {
    s.quando = testo(j, "quando");
    s.data = testo(j, "data");
    s.ai = testoFacoltativo(j, "ai");
    s.modificati = testi(j, "modificati");
    s.nuovi = testi(j, "nuovi");
    s.spariti = testi(j, "spariti");
    s.recuperabili = testi(j, "recuperabili");
}

} // namespace velmora
