#include "base/controlli.h"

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

// Absent when the key is missing or null.
const json* facoltativo(const json& j, const char* chiave) {
    auto it = j.find(chiave);
    if (it == j.end() || it->is_null()) return nullptr;
    return &*it;
}

std::vector<std::string> testiDi(const json& v, const json& j, const char* chiave) {
    if (!v.is_array()) tipoSbagliato(j, chiave);
    std::vector<std::string> r;
    r.reserve(v.size());
    for (const auto& e : v) {
        if (!e.is_string()) tipoSbagliato(j, chiave);
        r.push_back(e.get<std::string>());
    }
    return r;
}

std::vector<std::string> testi(const json& j, const char* chiave) {
    return testiDi(richiesto(j, chiave), j, chiave);
}

std::string testo(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!v.is_string()) tipoSbagliato(j, chiave);
    return v.get<std::string>();
}

} // namespace

void to_json(json& j, const StatoGit& g) {
    j = json{{"radice", g.radice}, {"modificati", g.modificati}, {"nuovi", g.nuovi}, {"cancellati", g.cancellati}};
    if (g.ultimo_commit) j["ultimo_commit"] = *g.ultimo_commit;
}

void from_json(const json& j, StatoGit& g) {
    g.radice = testo(j, "radice");
    g.modificati = testi(j, "modificati");
    g.nuovi = testi(j, "nuovi");
    g.cancellati = testi(j, "cancellati");
    g.ultimo_commit.reset();
    if (const json* u = facoltativo(j, "ultimo_commit")) {
        auto v = testiDi(*u, j, "ultimo_commit");
        // A date and a subject, nothing else.
        if (v.size() != 2) tipoSbagliato(j, "ultimo_commit");
        g.ultimo_commit = std::move(v);
    }
}

void to_json(json& j, const StatoFile& s) {
    j = json{{"cartella", s.cartella}, {"aperti", s.aperti}, {"doppi", s.doppi}, {"segreti", s.segreti}};
    if (s.git) j["git"] = *s.git;
    if (s.copia) j["copia"] = *s.copia;
}

void from_json(const json& j, StatoFile& s) {
    s.cartella = testo(j, "cartella");
    s.aperti = testi(j, "aperti");
    const json& d = richiesto(j, "doppi");
    if (!d.is_array()) tipoSbagliato(j, "doppi");
    s.doppi.clear();
    for (const auto& gruppo : d) s.doppi.push_back(testiDi(gruppo, j, "doppi"));
    const json& n = richiesto(j, "segreti");
    if (!n.is_number_integer() || (n.is_number_unsigned() && n.get<uint64_t>() > INT64_MAX))
        tipoSbagliato(j, "segreti");
    s.segreti = n.get<int64_t>();
    s.git.reset();
    s.copia.reset();
    if (const json* g = facoltativo(j, "git")) s.git = g->get<StatoGit>();
    if (const json* c = facoltativo(j, "copia")) s.copia = c->get<StatoCopia>();
}

} // namespace velmora
