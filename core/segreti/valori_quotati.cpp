// Quoted values after a secret's name: plain, escaped inside another quoted text, triple
// quoted, a YAML block, converted ([]byte("…")); and a quoted text that goes on as an
// expression, which is code.

#include "segreti/valori_dei_nomi.h"

#include "segreti/tabelle.h"

#include <string>

namespace velmora::Segreti::interno {

namespace {

// What follows a closing quote makes the quoted text part of an expression ("…" % x,
// '-'.join(…), "…" + y, '…' if x else …), which is code; a conversion of the text
// ('…'.encode()) is not.
bool continua(const Letto& t, size_t dopo) {
    const size_t p = dopoBianchi(t, dopo);
    if (p >= t.size()) return false;
    const std::string_view resto = std::string_view(t).substr(p, 16);
    if (resto.front() == '.') {
        for (std::string_view c : conversioniDopo)
            if (resto.starts_with(c)) return false;
        return true;
    }
    if (std::string_view("+%*[").find(resto.front()) != std::string_view::npos) return true;
    for (std::string_view parola : continuanoEspressione)
        if (resto.starts_with(parola)) return true;
    return false;
}

} // namespace

bool descrittore(const Letto& t, size_t q) {
    const size_t f = t.chiusura(q);
    if (f == npos) return false;
    const size_t limite = std::min(t.size(), f + 16 * guardati);
    size_t p = f + 1;
    while (p < limite) {
        if (bianco(t[p]) || fineRiga(t[p]) || t[p] == ',')
            ++p;
        else if (t.compare(p, 2, "/*") == 0)
            p = std::min(std::string_view(t).substr(0, limite).find("*/", p + 2), limite - 2) + 2;
        else if (t.compare(p, 2, "//") == 0)
            p = t.fineRiga(p);
        else
            break;
    }
    if (t.compare(p, 5, "value") != 0) return false;
    p = dopoBianchi(t, p + 5);
    return p < t.size() && t[p] == ':';
}

size_t dopoPrefisso(const Letto& t, size_t v) {
    size_t p = v;
    while (p < t.size() && p - v < 2 && std::string_view("bBrRuUfF@").find(t[p]) != std::string_view::npos) ++p;
    return p > v && p < t.size() && (t[p] == '"' || t[p] == '\'') ? p : v;
}

size_t escapato(Lettura& l, size_t v) {
    const Letto& t = l.t;
    const char q = t[v + 1];
    for (size_t f = v + 2; f + 1 < t.size() && !fineRiga(t[f]); ++f) {
        if (t[f] != '\\') continue;
        if (t[f + 1] != q) {
            ++f; // an escaped character of its own
            continue;
        }
        const std::string_view d = std::string_view(t).substr(v + 2, f - v - 2);
        if (daCoprire(d) && !codiceTraVirgolette(q, d)) aggiungi(l.r, v + 2, f);
        return f + 2;
    }
    return npos;
}

size_t quotato(Lettura& l, size_t q, bool formato, char racchiuso) {
    const Letto& t = l.t;
    const char c = t[q];
    const auto interpola = [&](size_t a, size_t b) {
        const std::string_view d = std::string_view(t).substr(a, b - a);
        return (formato && d.find('{') != std::string_view::npos) || codiceTraVirgolette(c, d);
    };
    if (t.compare(q, 3, std::string(3, c)) == 0) {
        const size_t dentro = t.substr(q + 3, 64 * guardati).find(std::string(3, c));
        if (dentro == npos) return q + 3;
        const size_t fine = q + 3 + dentro;
        if (daCoprire(std::string_view(t).substr(q + 3, fine - q - 3)) && !interpola(q + 3, fine)) aggiungi(l.r, q + 3, fine);
        return fine + 3;
    }
    const size_t fine = t.chiusura(q);
    if (fine == npos) {
        size_t e = t.fineRiga(q);
        if (racchiuso) e = std::min(e, t.find(racchiuso, q + 1));
        e = senzaBianchiInFondo(t, q + 1, e);
        if (daCoprire(std::string_view(t).substr(q + 1, e - q - 1)) && !interpola(q + 1, e)) aggiungi(l.r, q + 1, e);
        return e;
    }
    // The name's own word as its value ("key = 'key'") is an example, not a secret.
    const std::string_view dentro = t.substr(q + 1, fine - q - 1);
    const auto p = parole(l.nome);
    const bool proprio = (!p.empty() && uguali(dentro, p.back())) || parolaSottoChiave(l.nome, dentro);
    if (daCoprire(dentro) && !proprio && !continua(t, fine + 1) && !interpola(q + 1, fine))
        aggiungi(l.r, q + 1, fine);
    return fine + 1;
}

size_t blocco(Lettura& l, size_t colonnaNome, size_t v) {
    const Letto& t = l.t;
    size_t p = v + 1;
    while (p < t.size() && (t[p] == '-' || t[p] == '+' || cifra(t[p]))) ++p;
    p = dopoBianchi(t, p);
    if (p < t.size() && !fineRiga(t[p]) && t[p] != '#') return npos;
    size_t riga = t.fineRiga(p);
    size_t dopo = riga;
    while (riga < t.size()) {
        const size_t inizio = riga + 1, fine = t.fineRiga(inizio);
        size_t c = inizio;
        // In a difference, the line's mark stands before its indentation.
        if (c < fine && colonnaNome > 0 && (t[c] == '+' || t[c] == '-')) ++c;
        c = dopoBianchi(t, c);
        const size_t e = senzaBianchiInFondo(t, c, fine);
        if (e > c) {
            if (c - inizio <= colonnaNome) break;
            aggiungi(l.r, c, e);
        }
        dopo = fine;
        riga = fine;
    }
    return dopo;
}

size_t conversione(const Letto& t, size_t v) {
    for (std::string_view f : conversioni) {
        if (t.compare(v, f.size(), f) != 0) continue;
        const size_t q = dopoBianchi(t, v + f.size());
        return q < t.size() && (t[q] == '"' || t[q] == '\'' || t[q] == '`') ? q : npos;
    }
    return npos;
}

} // namespace velmora::Segreti::interno
