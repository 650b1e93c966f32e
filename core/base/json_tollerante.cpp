#include "base/json_tollerante.h"

namespace velmora::Json {

namespace {

bool bianco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Copies a string token that starts at t[i] (a double quote) and returns the index after
// it; an unclosed string runs to the end and is left for the parser to refuse.
size_t copiaStringa(std::string_view t, size_t i, std::string& r) {
    r += t[i++];
    while (i < t.size()) {
        const char c = t[i++];
        r += c;
        if (c == '\\' && i < t.size())
            r += t[i++];
        else if (c == '"')
            break;
    }
    return i;
}

std::optional<std::string> togliCommenti(std::string_view t) {
    std::string r;
    r.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = copiaStringa(t, i, r);
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            i += 2;
            while (i < t.size() && t[i] != '\n' && t[i] != '\r')
                ++i;
            r += ' ';
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t fine = t.find("*/", i + 2);
            if (fine == std::string_view::npos) return std::nullopt;
            i = fine + 2;
            r += ' ';
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

// A comma that closes a list or an object right after a value is dropped; one that
// follows "[", "{" or another comma is kept, so that the parser still refuses it.
std::string togliVirgoleFinali(std::string_view t) {
    std::string r;
    r.reserve(t.size());
    char ultimo = '\0'; // the last significant character copied outside strings
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = copiaStringa(t, i, r);
            ultimo = '"';
            continue;
        }
        if (c == ',' && ultimo != '[' && ultimo != '{' && ultimo != ',') {
            size_t j = i + 1;
            while (j < t.size() && bianco(t[j]))
                ++j;
            if (j < t.size() && (t[j] == '}' || t[j] == ']')) {
                ++i;
                continue;
            }
        }
        r += c;
        if (!bianco(c)) ultimo = c;
        ++i;
    }
    return r;
}

} // namespace

std::optional<std::string> senzaCommenti(std::string_view testo) {
    auto r = togliCommenti(testo);
    if (!r) return std::nullopt;
    return togliVirgoleFinali(*r);
}

std::optional<json> analizzaTollerante(std::string_view testo) {
    auto pulito = senzaCommenti(testo);
    if (!pulito) return std::nullopt;
    return analizza(*pulito);
}

} // namespace velmora::Json
