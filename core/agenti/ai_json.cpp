#include "agenti/ai.h"

#include "base/json.h"

namespace velmora::AI {

namespace {

// Where the brace-balanced region that opens at `inizio` closes (quotes and escapes
// respected), or npos when the text ends first.
size_t chiusura(std::string_view t, size_t inizio) {
    int profondita = 0;
    bool inStringa = false, escape = false;
    for (size_t i = inizio; i < t.size(); ++i) {
        const char c = t[i];
        if (inStringa) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inStringa = false;
        } else if (c == '"') {
            inStringa = true;
        } else if (c == '{') {
            ++profondita;
        } else if (c == '}' && --profondita == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::optional<nlohmann::json> estraiJSON(std::string_view testo) {
    std::optional<nlohmann::json> scelto;
    size_t i = 0;
    while (i < testo.size()) {
        if (testo[i] != '{') {
            ++i;
            continue;
        }
        const size_t fine = chiusura(testo, i);
        if (fine == std::string_view::npos) {
            ++i;
            continue;
        }
        auto j = Json::analizza(testo.substr(i, fine - i + 1));
        if (j && j->is_object()) {
            // Equally large candidates: the later one wins.
            if (!scelto || j->size() >= scelto->size()) scelto = std::move(j);
            i = fine + 1;
        } else {
            // Not an object as a whole: objects inside it may still be.
            ++i;
        }
    }
    return scelto;
}

} // namespace velmora::AI
