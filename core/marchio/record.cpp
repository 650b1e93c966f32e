#include "marchio/record.h"

#include <cmath>

namespace velmora {

using Json::json;

namespace {

[[noreturn]] void guasto(const char* chiave) {
    throw json::type_error::create(302, std::string("campo mancante o di tipo errato: ") + chiave, nullptr);
}

const json& campo(const json& j, const char* chiave) {
    if (!j.is_object()) guasto(chiave);
    auto it = j.find(chiave);
    if (it == j.end()) guasto(chiave);
    return *it;
}

// An optional field: absent and null both mean absent.
const json* facoltativo(const json& j, const char* chiave) {
    if (!j.is_object()) guasto(chiave);
    auto it = j.find(chiave);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::string testo(const json& v, const char* chiave) {
    if (!v.is_string()) guasto(chiave);
    return v.get<std::string>();
}

std::vector<std::string> testi(const json& v, const char* chiave) {
    if (!v.is_array()) guasto(chiave);
    std::vector<std::string> r;
    r.reserve(v.size());
    for (const auto& e : v) r.push_back(testo(e, chiave));
    return r;
}

std::map<std::string, std::string> mappaTesti(const json& v, const char* chiave) {
    if (!v.is_object()) guasto(chiave);
    std::map<std::string, std::string> r;
    for (const auto& [k, e] : v.items()) r[k] = testo(e, chiave);
    return r;
}

// Booleans are not numbers here, whatever nlohmann would convert.
double numero(const json& v, const char* chiave) {
    if (!v.is_number()) guasto(chiave);
    return v.get<double>();
}

int64_t intero(const json& v, const char* chiave) {
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<int64_t>(v.get<uint64_t>());
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
    }
    guasto(chiave);
}

bool booleano(const json& v, const char* chiave) {
    if (!v.is_boolean()) guasto(chiave);
    return v.get<bool>();
}

template <class T> std::vector<T> lista(const json& v, const char* chiave) {
    if (!v.is_array()) guasto(chiave);
    std::vector<T> r;
    r.reserve(v.size());
    for (const auto& e : v) r.push_back(e.get<T>());
    return r;
}

} // namespace

void to_json(json& j, const Brand& v) { j = json{{"colori", v.colori}, {"caratteri", v.caratteri}}; }

void from_json(const json& j, Brand& v) {
    v.colori = testi(campo(j, "colori"), "colori");
    v.caratteri = testi(campo(j, "caratteri"), "caratteri");
}

void to_json(json& j, const VoceMarchio& v) {
    j = json{{"tipo", v.tipo}, {"valore", v.valore}, {"file", v.file}};
    if (v.vicino) j["vicino"] = *v.vicino;
    if (v.rapporto) j["rapporto"] = *v.rapporto;
    if (v.serve) j["serve"] = *v.serve;
}

void from_json(const json& j, VoceMarchio& v) {
    v.tipo = testo(campo(j, "tipo"), "tipo");
    v.valore = testo(campo(j, "valore"), "valore");
    v.file = testi(campo(j, "file"), "file");
    const json* p = facoltativo(j, "vicino");
    v.vicino = p ? std::optional(testo(*p, "vicino")) : std::nullopt;
    p = facoltativo(j, "rapporto");
    v.rapporto = p ? std::optional(numero(*p, "rapporto")) : std::nullopt;
    p = facoltativo(j, "serve");
    v.serve = p ? std::optional(numero(*p, "serve")) : std::nullopt;
}

void to_json(json& j, const ImmagineMarchio& v) { j = json{{"file", v.file}, {"colori", v.colori}}; }

void from_json(const json& j, ImmagineMarchio& v) {
    v.file = testo(campo(j, "file"), "file");
    v.colori = testi(campo(j, "colori"), "colori");
}

void to_json(json& j, const EsitoMarchio& v) {
    j = json{{"marchio", v.marchio},   {"fonte", v.fonte},       {"daConfermare", v.daConfermare},
             {"voci", v.voci},         {"immagini", v.immagini}, {"letti", v.letti}};
    if (v.fileFonte) j["fileFonte"] = *v.fileFonte;
    if (v.partenza) j["partenza"] = *v.partenza;
}

void from_json(const json& j, EsitoMarchio& v) {
    v.marchio = campo(j, "marchio").get<Brand>();
    v.fonte = testo(campo(j, "fonte"), "fonte");
    const json* p = facoltativo(j, "fileFonte");
    v.fileFonte = p ? std::optional(testo(*p, "fileFonte")) : std::nullopt;
    v.daConfermare = booleano(campo(j, "daConfermare"), "daConfermare");
    v.voci = lista<VoceMarchio>(campo(j, "voci"), "voci");
    v.immagini = lista<ImmagineMarchio>(campo(j, "immagini"), "immagini");
    p = facoltativo(j, "partenza");
    v.partenza = p ? std::optional(testo(*p, "partenza")) : std::nullopt;
    v.letti = intero(campo(j, "letti"), "letti");
}

void to_json(json& j, const LettoMarchio& v) {
    j = json{{"colori", v.colori},       {"caratteri", v.caratteri}, {"grezzi", v.grezzi},
             {"variabili", v.variabili}, {"coppie", v.coppie},       {"principali", v.principali}};
}

void from_json(const json& j, LettoMarchio& v) {
    v.colori = testi(campo(j, "colori"), "colori");
    v.caratteri = testi(campo(j, "caratteri"), "caratteri");
    v.grezzi = testi(campo(j, "grezzi"), "grezzi");
    const json& variabili = campo(j, "variabili");
    if (!variabili.is_object()) guasto("variabili");
    v.variabili.clear();
    for (const auto& [k, e] : variabili.items()) v.variabili[k] = testi(e, "variabili");
    const json& coppie = campo(j, "coppie");
    if (!coppie.is_array()) guasto("coppie");
    v.coppie.clear();
    for (const auto& e : coppie) v.coppie.push_back(testi(e, "coppie"));
    v.principali = campo(j, "principali").get<Brand>();
}

namespace Marchio {

void to_json(json& j, const Partenza& v) {
    j = json{{"data", v.data},     {"colori", v.colori},      {"caratteri", v.caratteri},
             {"coppie", v.coppie}, {"immagini", v.immagini}};
}

void from_json(const json& j, Partenza& v) {
    v.data = testo(campo(j, "data"), "data");
    v.colori = testi(campo(j, "colori"), "colori");
    v.caratteri = testi(campo(j, "caratteri"), "caratteri");
    v.coppie = testi(campo(j, "coppie"), "coppie");
    v.immagini = mappaTesti(campo(j, "immagini"), "immagini");
}

void to_json(json& j, const Stato& v) {
    j = json{{"aggiunti", v.aggiunti}, {"voluti", v.voluti}, {"coppieVolute", v.coppieVolute}};
    if (v.partenza) j["partenza"] = *v.partenza;
    if (v.confermato) j["confermato"] = *v.confermato;
}

void from_json(const json& j, Stato& v) {
    const json* p = facoltativo(j, "partenza");
    v.partenza = p ? std::optional(p->get<Partenza>()) : std::nullopt;
    p = facoltativo(j, "confermato");
    v.confermato = p ? std::optional(p->get<Brand>()) : std::nullopt;
    v.aggiunti = campo(j, "aggiunti").get<Brand>();
    v.voluti = campo(j, "voluti").get<Brand>();
    v.coppieVolute = testi(campo(j, "coppieVolute"), "coppieVolute");
}

void to_json(json& j, const Cache& v) { j = json{{"firma", v.firma}, {"letto", v.letto}}; }

void from_json(const json& j, Cache& v) {
    v.firma = testo(campo(j, "firma"), "firma");
    v.letto = campo(j, "letto").get<LettoMarchio>();
}

} // namespace Marchio

} // namespace velmora
