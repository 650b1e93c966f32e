// The credentials of Authorization headers, wherever the header is written: "Authorization:
// Bearer …", "-H 'Authorization: Basic …'", {"Authorization": "Bearer …"},
// headers['Authorization'] = 'Bearer …', proxy_set_header Authorization "Basic …". After a
// scheme of the table, what follows it goes: a token, or for a scheme that takes
// parameters (Digest username="…", response="…") the rest of the header's value. Without a
// scheme, the value itself, unless it is code. A variable ("Bearer ${token}", f"Bearer
// {token}") stays.

#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

constexpr std::string_view parola = "authorization";

bool diCredenziale(char c) { return alfanumerico(c) || std::string_view(".~+/-").find(c) != npos; }

bool schema(std::string_view w) {
    return std::any_of(std::begin(schemi), std::end(schemi), [&](std::string_view s) { return uguali(w, s); });
}

// The header's name ends at p: where its value starts, and the quote that opens it.
// "Authorization:", "Authorization =", "'Authorization'] =", "Authorization" => and, for a
// scheme, "Authorization " alone.
struct Valore {
    size_t inizio, fine; // the value up to its closing quote or its line's end
    bool quotato;
    bool staccato; // only a blank between the name and the value
};
std::optional<Valore> valore(const Letto& t, size_t p) {
    if (p < t.size() && virgoletta(t[p])) ++p;
    if (p < t.size() && t[p] == ']') ++p;
    const size_t dopoNome = p;
    p = dopoBianchi(t, p);
    Valore v{};
    if (p < t.size() && (t[p] == ':' || t[p] == '=')) {
        if (t.compare(p, 2, "==") == 0 || t.compare(p, 2, "::") == 0) return std::nullopt;
        p = dopoBianchi(t, p + (t.compare(p, 2, "=>") == 0 ? 2 : 1));
    } else if (p > dopoNome) {
        v.staccato = true;
    } else {
        return std::nullopt;
    }
    // A quote, after a string's prefix (f"…", r'…').
    if (p + 1 < t.size() && lettera(t[p]) && virgoletta(t[p + 1])) ++p;
    v.fine = t.fineRiga(p);
    if (p < t.size() && virgoletta(t[p])) {
        v.quotato = true;
        v.fine = std::min(v.fine, t.chiusura(p));
        ++p;
    }
    v.inizio = dopoBianchi(t, p);
    if (v.inizio >= v.fine) return std::nullopt;
    return v;
}

} // namespace

std::vector<Tratto> credenziali(const Letto& t) {
    std::vector<Tratto> r;
    for (size_t a = 0; a + parola.size() <= t.size(); ++a) {
        if (minuscola(t[a]) != 'a' || !uguali(t.substr(a, parola.size()), parola)) continue;
        const size_t e = a + parola.size();
        if (e < t.size() && alfanumerico(t[e])) continue;
        a = e - 1;
        const auto v = valore(t, e);
        if (!v) continue;
        const size_t fine = v->fine;
        // The value's first word, and whether it is a scheme.
        size_t w = v->inizio;
        while (w < fine && diNome(t[w])) ++w;
        const bool conSchema = w < fine && bianco(t[w]) && schema(t.substr(v->inizio, w - v->inizio));
        // Apart from its name by a blank only, a value is a header's when a scheme opens it,
        // written as schemes are, with a capital ("Basic …"; "authorization key of" is prose).
        if (v->staccato && (!conSchema || !maiuscola(t[v->inizio]))) continue;
        const size_t c = conSchema ? dopoBianchi(t, w) : v->inizio;
        if (c >= fine || !diCredenziale(t[c])) continue;
        size_t f = c;
        while (f < fine && diCredenziale(t[f])) ++f;
        while (f < fine && t[f] == '=') ++f;
        const std::string_view credenziale = t.substr(c, f - c);
        if (std::none_of(credenziale.begin(), credenziale.end(), [](char x) { return lettera(x) || cifra(x); })) continue;
        if (!conSchema) {
            // A scheme alone names no credential; an unquoted word may be code
            // (authorization = authorization.split()).
            if (schema(credenziale)) continue;
            if (!v->quotato && codice(t.substr(c, std::min(fine, c + guardati) - c), parola, Contesto::riga)) continue;
        }
        // A scheme that takes parameters (username="…", response="…"): the rest of the value.
        const std::string_view s = t.substr(v->inizio, w - v->inizio);
        if (conSchema && std::any_of(std::begin(schemiConParametri), std::end(schemiConParametri),
                                     [&](std::string_view x) { return uguali(s, x); }))
            f = fine;
        r.emplace_back(c, senzaBianchiInFondo(t, c, f));
        a = f - 1;
    }
    return r;
}

} // namespace velmora::Segreti::interno
