// Where limits come from: the project's documents and notebook, a canon opinion, the map.

#include "riferimento/limiti.h"

#include "base/file.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "base/vietate.h"
#include "riferimento/coerenza.h"

#include <cmath>
#include <set>

namespace velmora::Limiti {

namespace {

using nlohmann::json;

// Keeps the first of equal limits in its place. Since "fonte" takes part in the equality, the same
// rule found in two differently named documents stays as two limits.
void aggiungi(std::vector<Limite>& lista, Limite l) {
    for (const auto& x : lista)
        if (x == l) return;
    lista.push_back(std::move(l));
}

// A bound of a canon entry: a whole JSON number or a number text; nothing else.
std::optional<int64_t> limiteCanone(const json& voce, const char* chiave) {
    auto it = voce.find(chiave);
    if (it == voce.end()) return std::nullopt;
    // The unsigned test must come first: is_number_integer() is also true for unsigned numbers,
    // and reading one above INT64_MAX as int64_t would wrap to a negative bound.
    if (it->is_number_unsigned()) {
        uint64_t u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_float()) {
        // 12000.0 gives 12000 and 12000.5 gives nothing. A JSON number written 12.000 is simply
        // 12; only the text "12.000" goes through intero and gives 12000.
        double d = it->get<double>();
        // -2^63 <= d < 2^63, whole: the conversion is exact.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (it->is_string()) return intero(it->get<std::string>());
    return std::nullopt;
}

// A key that is present with an empty text gives "", not an absent value.
std::optional<std::string> valore(const std::map<std::string, std::string>& m, const char* chiave) {
    auto it = m.find(chiave);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

} // namespace

std::vector<Limite> dalProgetto(const std::string& cartella) {
    // The documents of a never-open project must not be read.
    const auto vietate = Base::cartelleVietate();
    if (vietate.contiene(cartella)) return {};

    // The project folder comes first, so its sentences lead the result and an equal one from the
    // notebook's folder is dropped.
    std::vector<std::string> cartelle{cartella};
    if (auto q = Coerenza::trovaQuaderno(cartella)) cartelle.push_back(Percorso::cartella(*q));

    std::vector<Limite> r;
    std::set<std::string> letti;
    for (const auto& c : cartelle)
        for (const auto& nome : documenti()) {
            // The resolved path is what tells documents apart: when the notebook lies in the
            // project folder itself, or one name links to another, the same file comes up twice
            // but is read once.
            const std::string percorso = Base::reale(c + "/" + nome);
            if (letti.count(percorso) || !Base::eFile(percorso)) continue;
            // A document linked from a never-open folder is not opened either.
            if (vietate.contiene(percorso)) continue;
            auto testo = Base::leggiTesto(percorso, Massimo::documento);
            if (!testo) continue;
            // Noted only after a successful read, so a failed one does not bar a later attempt at
            // the same path.
            letti.insert(percorso);
            for (auto& riga : Testo::righe(*testo)) {
                // CRLF documents: the carriage return is no part of the line.
                if (!riga.empty() && riga.back() == '\r') riga.pop_back();
                // The source is the bare name, without its folder, so equal sentences in
                // same-named documents of both folders become one limit.
                if (auto l = leggi(riga, nome)) aggiungi(r, std::move(*l));
            }
        }
    return r;
}

std::vector<Limite> dalCanone(const json& risposta) {
    if (!risposta.is_object()) return {};
    auto it = risposta.find("limiti");
    if (it == risposta.end() || !it->is_array()) return {};
    // One entry that is not an object voids the whole answer, whereas an entry that merely lacks a
    // file or a bound is skipped alone below.
    for (const auto& voce : *it)
        if (!voce.is_object()) return {};

    std::vector<Limite> r;
    for (const auto& voce : *it) {
        auto file = Json::testo(voce, "file");
        if (!file || file->empty()) continue;
        auto minimo = limiteCanone(voce, "minimo");
        auto massimo = limiteCanone(voce, "massimo");
        // A bound of zero or less counts as absent: minimum 0 with maximum 500 leaves only the
        // maximum, and minimum 0 alone drops the entry. The map's rules get no such filter.
        if (minimo && *minimo <= 0) minimo.reset();
        if (massimo && *massimo <= 0) massimo.reset();
        if (!minimo && !massimo) continue;
        // Repeated entries are kept here; tutti drops duplicates when it merges the sources. A
        // missing or unknown unit falls back to "battute".
        r.push_back(Limite{.cosa = Json::testo(voce, "cosa").value_or(""),
                           .file = std::move(*file),
                           .minimo = minimo,
                           .massimo = massimo,
                           .unita = chiaveUnita(Json::testo(voce, "unita").value_or("battute")).value_or("battute"),
                           .fonte = Json::testo(voce, "fonte").value_or(L("canone", "canon"))});
    }
    return r;
}

std::vector<Limite> dallaMappa(const Regole& regole) {
    std::vector<Limite> r;
    for (const auto& voce : regole.regoleContenuto) {
        auto file = valore(voce, "file");
        if (!file) continue;
        auto testoMinimo = valore(voce, "minimo"), testoMassimo = valore(voce, "massimo");
        // The map holds its bounds as texts, so one that intero cannot read counts as absent, and
        // the rule survives only if the other bound is readable.
        auto minimo = testoMinimo ? intero(*testoMinimo) : std::nullopt;
        auto massimo = testoMassimo ? intero(*testoMassimo) : std::nullopt;
        // Rules that require a text carry no bound: they are not number limits.
        if (!minimo && !massimo) continue;
        r.push_back(Limite{.cosa = valore(voce, "perche").value_or(""),
                           .file = std::move(*file),
                           .minimo = minimo,
                           .massimo = massimo,
                           .unita = chiaveUnita(valore(voce, "unita").value_or("battute")).value_or("battute"),
                           .fonte = L("mappa", "map")});
    }
    return r;
}

std::vector<Limite> tutti(const std::string& cartella, const std::optional<Regole>& regole) {
    // The order of the merge fixes the order of the result: a saved or map limit equal to an
    // earlier one adds nothing.
    std::vector<Limite> r = dalProgetto(cartella);
    for (auto& l : salvati(cartella)) aggiungi(r, std::move(l));
    if (regole)
        for (auto& l : dallaMappa(*regole)) aggiungi(r, std::move(l));
    return r;
}

} // namespace velmora::Limiti
