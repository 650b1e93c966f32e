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

// True for an object with the shape of the agent's answer: the member the answer stands in
// ("result", Antigravity's "response"), or Claude Code's and Grok Build's "type" "result";
// never an object of another "type" (a progress or telemetry line).
bool formaDiRisposta(const std::string& ai, const json& o) {
    const auto tipo = o.find("type");
    if (tipo != o.end() && !(tipo->is_string() && *tipo == "result")) return false;
    if (ai == "gemini") return o.contains("response");
    return tipo != o.end() || o.contains("result");
}

// The answer object of an agent whose output holds one: the whole output parsed, else the
// last complete object of the answer's shape, wherever it stands among what else was
// printed (a runtime's warning before it, another object or a closing line after it).
std::optional<json> oggettoRisposta(const std::string& ai, std::string_view tutto) {
    if (auto o = oggetto(tutto)) return o;
    return interno::ultimoJSON(tutto, [&](const json& o) { return formaDiRisposta(ai, o); });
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
    const Lettura illeggibile{t, std::nullopt};
    if (ai == "claude" || ai == "cursor") {
        auto o = oggettoRisposta(ai, t);
        if (!o) return illeggibile;
        const auto e = o->find("is_error");
        const bool errore = e != o->end() && e->is_boolean() && e->get<bool>();
        const auto uso = ai == "claude" ? somma(usoDi(*o), {"input_tokens", "cache_read_input_tokens",
                                                            "cache_creation_input_tokens", "output_tokens"})
                                        : somma(usoDi(*o), {"inputTokens", "outputTokens", "cacheReadTokens"});
        return {testoDi(*o, "result"), uso, true, errore};
    }
    if (ai == "gemini") {
        auto o = oggettoRisposta(ai, t);
        if (!o) return illeggibile;
        return {testoDi(*o, "response"), intero(usoDi(*o), "total_tokens"), true};
    }
    if (ai == "codex") return codex(t);
    return {t, std::nullopt};
}

} // namespace velmora::AI
