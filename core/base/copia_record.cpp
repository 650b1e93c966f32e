/*
 * Turns the records of project copies, and the state found by comparing with them, into JSON and
 * back. A list nests its entries as an object keyed by path, so converting a list also runs the
 * entry conversions. Optional texts are left out when absent, while the other keys are required on
 * reading. Lists can also be written straight to text without building a JSON tree, and that
 * writer must keep the same keys and value types as the tree conversions.
 */
#include "base/copia_record.h"

#include "base/json_record.h"

namespace velmora {

namespace {

using nlohmann::json;

using Json::booleanoRichiesto;
using Json::interoRichiesto;
using Json::richiesto;
using Json::testiRichiesti;
using Json::testoFacoltativo;
using Json::testoRichiesto;
using Json::tipoSbagliato;

} // namespace

void to_json(json& j, const VoceCopia& v) {
    // nlohmann writes the shortest text that reads back as the same double, which the
    // comparison of times relies on.
    j = json{{"dimensione", v.dimensione}, {"data", v.data}, {"copiato", v.copiato}};
    if (v.sparito) j["sparito"] = *v.sparito;
}

void from_json(const json& j, VoceCopia& v) {
    // An integer beyond int64_t is refused, not wrapped to a negative size.
    v.dimensione = interoRichiesto(j, "dimensione");
    // Any JSON number will do, so a time written as 5 reads as 5.0.
    const json& t = richiesto(j, "data");
    if (!t.is_number()) tipoSbagliato(j, "data");
    v.data = t.get<double>();
    v.copiato = booleanoRichiesto(j, "copiato");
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
    e.cartella = testoRichiesto(j, "cartella");
    e.quando = testoRichiesto(j, "quando");
    e.data = testoRichiesto(j, "data");
    e.ai = testoFacoltativo(j, "ai");
    const json& voci = richiesto(j, "voci");
    if (!voci.is_object()) tipoSbagliato(j, "voci");
    // Entries already in the record must go first, since emplace would keep an old one at the same
    // path.
    e.voci.clear();
    for (const auto& [percorso, voce] : voci.items())
        e.voci.emplace(percorso, voce.get<VoceCopia>());
    e.soloElenco = booleanoRichiesto(j, "soloElenco");
}

std::string testoElenco(const ElencoCopia& e) {
    // Keys in the order of the tree's sorted objects.
    std::string o;
    // Only an estimate, from the first path's length: 1000 entries and a 20-byte first path
    // reserve 128 + 1000 * 84 = 84128 bytes. The empty check keeps begin() from being dereferenced
    // on an empty map.
    o.reserve(128 + e.voci.size() * (64 + (e.voci.empty() ? 0 : e.voci.begin()->first.size())));
    o += '{';
    // The one optional key sorts first, so it brings its own trailing comma; "cartella" always
    // follows.
    if (e.ai) {
        o += "\"ai\":";
        Json::aggiungiTesto(o, *e.ai);
        o += ',';
    }
    o += "\"cartella\":";
    Json::aggiungiTesto(o, e.cartella);
    o += ",\"data\":";
    Json::aggiungiTesto(o, e.data);
    o += ",\"quando\":";
    Json::aggiungiTesto(o, e.quando);
    o += e.soloElenco ? ",\"soloElenco\":true" : ",\"soloElenco\":false";
    o += ",\"voci\":{";
    bool prima = true;
    for (const auto& [percorso, v] : e.voci) {
        if (!prima) o += ',';
        prima = false;
        Json::aggiungiTesto(o, percorso);
        o += v.copiato ? ":{\"copiato\":true,\"data\":" : ":{\"copiato\":false,\"data\":";
        Json::aggiungiNumero(o, v.data);
        o += ",\"dimensione\":";
        o += std::to_string(v.dimensione);
        if (v.sparito) {
            o += ",\"sparito\":";
            Json::aggiungiTesto(o, *v.sparito);
        }
        o += '}';
    }
    // Closes "voci" and then the list; without entries the text ends in "voci":{}}.
    o += "}}";
    return o;
}

void to_json(json& j, const StatoCopia& s) {
    j = json{{"quando", s.quando}, {"data", s.data},       {"modificati", s.modificati},
             {"nuovi", s.nuovi},   {"spariti", s.spariti}, {"recuperabili", s.recuperabili}};
    if (s.ai) j["ai"] = *s.ai;
}

void from_json(const json& j, StatoCopia& s) {
    s.quando = testoRichiesto(j, "quando");
    s.data = testoRichiesto(j, "data");
    s.ai = testoFacoltativo(j, "ai");
    s.modificati = testiRichiesti(j, "modificati");
    s.nuovi = testiRichiesti(j, "nuovi");
    s.spariti = testiRichiesti(j, "spariti");
    s.recuperabili = testiRichiesti(j, "recuperabili");
}

} // namespace velmora
