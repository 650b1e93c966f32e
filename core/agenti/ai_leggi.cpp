#include "agenti/ai.h"

#include "agenti/ai_interno.h"
#include "base/json.h"
#include "base/testo.h"

#include <climits>

namespace velmora::AI {

namespace {

using Json::json;

// The text parsed as JSON, only when its top level is an object.
std::optional<json> oggetto(std::string_view testo) {
    auto j = Json::analizza(testo);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

// The answer object of an agent whose output is one: `intero` parsed, else the last
// complete object of the whole output, where something else stands around it (a line
// that the agent's runtime printed on standard output before it, a closing line after).
std::optional<json> oggettoRisposta(std::string_view intero, std::string_view tutto) {
    if (auto o = oggetto(intero)) return o;
    return interno::ultimoJSON(tutto);
}

// A member counts only when it has that JSON type: a whole number written as 10.0 is no
// integer, and neither is one beyond 64 bits.
std::optional<int64_t> intero(const json& o, const char* chiave) {
    if (!o.is_object()) return std::nullopt;
    auto it = o.find(chiave);
    if (it == o.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        auto u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    return std::nullopt;
}

std::string testoDi(const json& o, const char* chiave) { return Json::testo(o, chiave).value_or(""); }

const json& usoDi(const json& o) {
    static const json vuoto = json::object();
    auto it = o.find("usage");
    return it != o.end() && it->is_object() ? *it : vuoto;
}

// The sum of the integer members present; the counts of a big answer cannot overflow in
// practice, but a forged one must not wrap into a negative total.
int64_t somma(const json& uso, std::initializer_list<const char*> chiavi) {
    int64_t s = 0;
    for (const char* k : chiavi)
        if (auto n = intero(uso, k))
            if (__builtin_add_overflow(s, *n, &s)) s = *n < 0 ? INT64_MIN : INT64_MAX;
    return s;
}

Lettura codex(const std::string& t) {
    const auto righe = Testo::righe(t);
    for (size_t i = 0; i + 1 < righe.size(); ++i) {
        if (Testo::senzaSpazi(righe[i]) != "tokens used") continue;
        std::string conto = righe[i + 1];
        std::erase_if(conto, [](char c) { return c == '.' || c == ','; });
        std::vector<std::string> dopo(righe.begin() + static_cast<std::ptrdiff_t>(i) + 2, righe.end());
        return {Testo::senzaBianchi(Testo::unisci(dopo, "\n")), interno::intero(Testo::senzaSpazi(conto))};
    }
    return {t, std::nullopt};
}

} // namespace

Lettura leggi(const std::string& ai, const std::string& testo) {
    const std::string t = Testo::senzaBianchi(testo);
    // Nothing to read where one object was due: the text as it stands.
    const Lettura illeggibile{t, std::nullopt, false};
    if (ai == "claude") {
        auto o = oggettoRisposta(t, t);
        if (!o) return illeggibile;
        return {testoDi(*o, "result"),
                somma(usoDi(*o),
                      {"input_tokens", "cache_read_input_tokens", "cache_creation_input_tokens", "output_tokens"})};
    }
    if (ai == "gemini") {
        auto o = oggettoRisposta(t, t);
        if (!o) return illeggibile;
        return {testoDi(*o, "response"), intero(usoDi(*o), "total_tokens")};
    }
    if (ai == "cursor") {
        std::string ultima;
        for (const auto& r : Testo::righe(t))
            if (!r.empty()) ultima = r;
        auto o = oggettoRisposta(ultima, t);
        if (!o) return illeggibile;
        return {testoDi(*o, "result"), somma(usoDi(*o), {"inputTokens", "outputTokens", "cacheReadTokens"})};
    }
    if (ai == "codex") return codex(t);
    return {t, std::nullopt};
}

} // namespace velmora::AI
