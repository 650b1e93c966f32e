#include "base/regole.h"

#include "base/file.h"
#include "base/json.h"
#include "base/percorsi.h"

#include <algorithm>
#include <vector>
#include <simdjson.h>
#include <string_view>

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

Regole daJson(const Json::json& j) {
    Regole r;
    r.nome = Json::testo(j, "nome").value_or("");
    r.escludi = Json::testi(j, "escludi").value_or(std::vector<std::string>{});
    using Profili = decltype(r.profili);
    r.profili = come<Profili>(j, "profili", oggettoDiOggetti).value_or(Profili{});
    r.file = come<std::map<std::string, std::string>>(j, "file", oggettoDiTesti);
    using Contenuto = decltype(r.regoleContenuto);
    r.regoleContenuto = come<Contenuto>(j, "regole_contenuto", listaDiOggettiDiTesti).value_or(Contenuto{});
    return r;
}

namespace dom = simdjson::dom;

// The file table of a large reference's map holds a path for each of its files, megabytes
// of them, and simdjson reads it several times faster. It takes the table as nlohmann
// would: a key given twice counts by its last value, and the table is there only when the
// last "file" is an object of texts. False when the text is one that only nlohmann may
// judge: anything simdjson refuses, nests deeper than a map does, or escapes a UTF-16
// surrogate.
bool tabellaVeloce(std::string_view t, std::optional<std::map<std::string, std::string>>& tabella) {
    constexpr size_t profondita = 32;
    if (Json::surrogatoScritto(t)) return false;
    dom::parser parser;
    dom::element radice;
    if (parser.allocate(t.size(), profondita) || parser.parse(t.data(), t.size(), true).get(radice)) return false;
    dom::object o;
    std::optional<dom::element> file;
    if (!radice.get_object().get(o))
        for (auto [k, v] : o)
            if (k == "file") file = v;
    dom::object f;
    tabella.reset();
    if (!file || file->get_object().get(f)) return true;
    // The entries are put in the table's order first (already so in a map this program
    // wrote), the last of each key kept: the table is then built from its end.
    struct Voce {
        std::string_view chiave, testo;
        bool eTesto;
    };
    std::vector<Voce> voci;
    voci.reserve(f.size());
    for (auto [k, v] : f) {
        std::string_view testo;
        const bool eTesto = !v.get_string().get(testo);
        voci.push_back({k, testo, eTesto});
    }
    auto perChiave = [](const Voce& a, const Voce& b) { return a.chiave < b.chiave; };
    if (!std::is_sorted(voci.begin(), voci.end(), perChiave)) std::stable_sort(voci.begin(), voci.end(), perChiave);
    std::map<std::string, std::string> r;
    for (size_t i = 0; i < voci.size(); ++i) {
        if (i + 1 < voci.size() && voci[i + 1].chiave == voci[i].chiave) continue;
        if (!voci[i].eTesto) return true; // a path whose last value is no text: no table
        r.emplace_hint(r.end(), voci[i].chiave, voci[i].testo);
    }
    tabella = std::move(r);
    return true;
}

} // namespace

Regole Regole::carica(const std::optional<std::string>& percorso) {
    if (!percorso) return {};
    auto t = File::leggi(Base::assoluto(*percorso));
    if (!t) return {};
    std::optional<std::map<std::string, std::string>> file;
    const bool presa = tabellaVeloce(*t, file);
    // Whether the text is a map at all, and the rest of it, as nlohmann judges them; a file
    // table simdjson took is not built a second time, nor even read: its value is left out
    // of the text (the rest holds any other "file", which nlohmann then skips).
    if (presa)
        if (const auto v = Json::valoreDellUltimo(*t, "file")) t->replace(v->first, v->second - v->first, "{}");
    auto j = presa ? Json::analizzaSenza(*t, "file") : Json::analizza(*t);
    if (!j || !j->is_object()) return {};
    Regole r = daJson(*j);
    if (presa) r.file = std::move(file);
    return r;
}

} // namespace velmora
