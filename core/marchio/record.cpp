#include "marchio/record.h"

#include "base/json_record.h"

#include <cmath>

namespace velmora {

using Json::json;

namespace {

// Unlike the kit's required readers, these take a missing key for a type error, as a value
// of the wrong type is, and a count written as a whole float (1.0) for a count.

const json& campo(const json& j, const char* chiave) {
    Json::richiediOggetto(j);
    auto it = j.find(chiave);
    if (it == j.end()) Json::tipoSbagliato(j, chiave);
    return *it;
}

std::string testo(const json& j, const char* chiave) {
    const json& v = campo(j, chiave);
    if (!v.is_string()) Json::tipoSbagliato(j, chiave);
    return v.get<std::string>();
}

std::vector<std::string> testi(const json& j, const char* chiave) {
    return Json::testiDi(campo(j, chiave), j, chiave);
}

std::map<std::string, std::string> mappaTesti(const json& j, const char* chiave) {
    const json& v = campo(j, chiave);
    if (!v.is_object()) Json::tipoSbagliato(j, chiave);
    std::map<std::string, std::string> r;
    for (const auto& [k, e] : v.items()) {
        if (!e.is_string()) Json::tipoSbagliato(j, chiave);
        r[k] = e.get<std::string>();
    }
    return r;
}

// Booleans are not numbers here, whatever nlohmann would convert.
std::optional<double> numeroFacoltativo(const json& j, const char* chiave) {
    const json* v = Json::facoltativo(j, chiave);
    if (!v) return std::nullopt;
    if (!v->is_number()) Json::tipoSbagliato(j, chiave);
    return v->get<double>();
}

int64_t intero(const json& j, const char* chiave) {
    const json& v = campo(j, chiave);
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<int64_t>(v.get<uint64_t>());
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
    }
    Json::tipoSbagliato(j, chiave);
}

bool booleano(const json& j, const char* chiave) {
    const json& v = campo(j, chiave);
    if (!v.is_boolean()) Json::tipoSbagliato(j, chiave);
    return v.get<bool>();
}

template <class T> std::vector<T> lista(const json& j, const char* chiave) {
    const json& v = campo(j, chiave);
    if (!v.is_array()) Json::tipoSbagliato(j, chiave);
    std::vector<T> r;
    r.reserve(v.size());
    for (const auto& e : v) r.push_back(e.get<T>());
    return r;
}

} // namespace

void to_json(json& j, const Brand& v) { j = json{{"colori", v.colori}, {"caratteri", v.caratteri}}; }

void from_json(const json& j, Brand& v) {
    v.colori = testi(j, "colori");
    v.caratteri = testi(j, "caratteri");
}

void to_json(json& j, const VoceMarchio& v) {
    j = json{{"tipo", v.tipo}, {"valore", v.valore}, {"file", v.file}};
    if (v.vicino) j["vicino"] = *v.vicino;
    if (v.rapporto) j["rapporto"] = *v.rapporto;
    if (v.serve) j["serve"] = *v.serve;
}

void from_json(const json& j, VoceMarchio& v) {
    v.tipo = testo(j, "tipo");
    v.valore = testo(j, "valore");
    v.file = testi(j, "file");
    v.vicino = Json::testoFacoltativo(j, "vicino");
    v.rapporto = numeroFacoltativo(j, "rapporto");
    v.serve = numeroFacoltativo(j, "serve");
}

void to_json(json& j, const ImmagineMarchio& v) { j = json{{"file", v.file}, {"colori", v.colori}}; }

void from_json(const json& j, ImmagineMarchio& v) {
    v.file = testo(j, "file");
    v.colori = testi(j, "colori");
}

void to_json(json& j, const EsitoMarchio& v) {
    j = json{{"marchio", v.marchio},   {"fonte", v.fonte},       {"daConfermare", v.daConfermare},
             {"voci", v.voci},         {"immagini", v.immagini}, {"letti", v.letti}};
    if (v.fileFonte) j["fileFonte"] = *v.fileFonte;
    if (v.partenza) j["partenza"] = *v.partenza;
}

void from_json(const json& j, EsitoMarchio& v) {
    v.marchio = campo(j, "marchio").get<Brand>();
    v.fonte = testo(j, "fonte");
    v.fileFonte = Json::testoFacoltativo(j, "fileFonte");
    v.daConfermare = booleano(j, "daConfermare");
    v.voci = lista<VoceMarchio>(j, "voci");
    v.immagini = lista<ImmagineMarchio>(j, "immagini");
    v.partenza = Json::testoFacoltativo(j, "partenza");
    v.letti = intero(j, "letti");
}

void to_json(json& j, const LettoMarchio& v) {
    j = json{{"colori", v.colori},       {"caratteri", v.caratteri}, {"grezzi", v.grezzi},
             {"variabili", v.variabili}, {"coppie", v.coppie},       {"principali", v.principali}};
}

void from_json(const json& j, LettoMarchio& v) {
    v.colori = testi(j, "colori");
    v.caratteri = testi(j, "caratteri");
    v.grezzi = testi(j, "grezzi");
    const json& variabili = campo(j, "variabili");
    if (!variabili.is_object()) Json::tipoSbagliato(j, "variabili");
    v.variabili.clear();
    for (const auto& [k, e] : variabili.items()) v.variabili[k] = Json::testiDi(e, j, "variabili");
    const json& coppie = campo(j, "coppie");
    if (!coppie.is_array()) Json::tipoSbagliato(j, "coppie");
    v.coppie.clear();
    for (const auto& e : coppie) v.coppie.push_back(Json::testiDi(e, j, "coppie"));
    v.principali = campo(j, "principali").get<Brand>();
}

namespace Marchio {

void to_json(json& j, const Partenza& v) {
    j = json{{"data", v.data},     {"colori", v.colori},      {"caratteri", v.caratteri},
             {"coppie", v.coppie}, {"immagini", v.immagini}};
}

void from_json(const json& j, Partenza& v) {
    v.data = testo(j, "data");
    v.colori = testi(j, "colori");
    v.caratteri = testi(j, "caratteri");
    v.coppie = testi(j, "coppie");
    v.immagini = mappaTesti(j, "immagini");
}

void to_json(json& j, const Stato& v) {
    j = json{{"aggiunti", v.aggiunti}, {"voluti", v.voluti}, {"coppieVolute", v.coppieVolute}};
    if (v.partenza) j["partenza"] = *v.partenza;
    if (v.confermato) j["confermato"] = *v.confermato;
}

void from_json(const json& j, Stato& v) {
    Json::facoltativo(j, "partenza", v.partenza);
    Json::facoltativo(j, "confermato", v.confermato);
    v.aggiunti = campo(j, "aggiunti").get<Brand>();
    v.voluti = campo(j, "voluti").get<Brand>();
    v.coppieVolute = testi(j, "coppieVolute");
}

void to_json(json& j, const Cache& v) { j = json{{"firma", v.firma}, {"letto", v.letto}}; }

void from_json(const json& j, Cache& v) {
    v.firma = testo(j, "firma");
    v.letto = campo(j, "letto").get<LettoMarchio>();
}

} // namespace Marchio

} // namespace velmora
