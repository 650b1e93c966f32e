#include "base/regole.h"

#include "base/json.h"
#include "base/percorsi.h"

namespace velmora {

namespace {

// The key's value as T when it has exactly that shape, elements included.
template <typename T>
std::optional<T> come(const Json::json& j, const char* chiave, bool (*forma)(const Json::json&)) {
    auto it = j.find(chiave);
    if (it == j.end() || !forma(*it)) return std::nullopt;
    return it->template get<T>();
}

bool oggettoDiTesti(const Json::json& v) {
    if (!v.is_object()) return false;
    for (const auto& e : v)
        if (!e.is_string()) return false;
    return true;
}

bool oggettoDiOggetti(const Json::json& v) {
    if (!v.is_object()) return false;
    for (const auto& e : v)
        if (!e.is_object()) return false;
    return true;
}

bool listaDiOggettiDiTesti(const Json::json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!oggettoDiTesti(e)) return false;
    return true;
}

} // namespace

Regole Regole::carica(const std::optional<std::string>& percorso) {
    if (!percorso) return {};
    auto j = Json::leggiFile(Base::assoluto(*percorso));
    if (!j || !j->is_object()) return {};
    Regole r;
    r.nome = Json::testo(*j, "nome").value_or("");
    r.escludi = Json::testi(*j, "escludi").value_or(std::vector<std::string>{});
    using Profili = decltype(r.profili);
    r.profili = come<Profili>(*j, "profili", oggettoDiOggetti).value_or(Profili{});
    r.file = come<std::map<std::string, std::string>>(*j, "file", oggettoDiTesti);
    using Contenuto = decltype(r.regoleContenuto);
    r.regoleContenuto = come<Contenuto>(*j, "regole_contenuto", listaDiOggettiDiTesti).value_or(Contenuto{});
    return r;
}

} // namespace velmora
