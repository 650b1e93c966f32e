// Secrets in XML: the text of an element named for one (<password>…</password>), the value
// of an element whose key or name attribute names one (<add key="SmtpPassword" value="…"/>,
// <string name="api_key">…</string>), and the value after a property-list key
// (<key>Password</key> <string>…</string>). Attributes named for a secret
// (password="…") are read as every name="value" is.

#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// A name of XML: a name's characters, and the ":" after a namespace's prefix.
bool diNomeXml(char c) { return diNome(c) || c == ':'; }

struct Attributo {
    std::string_view nome;
    size_t inizio, fine; // the value's inside
    std::string_view valore;
};

struct Tag {
    std::string_view locale; // the element's name without its prefix
    std::vector<Attributo> attributi;
    size_t fine = 0;         // after its ">"
    bool chiuso = false;     // "/>"
};

// The start tag at a ("<"), read strictly: anything but attributes ends the reading, so a
// comparison in code ("a < b") costs only what it looks at.
std::optional<Tag> tag(const Letto& t, size_t a) {
    size_t p = a + 1;
    if (p >= t.size() || !(lettera(t[p]) || t[p] == '_')) return std::nullopt;
    const size_t inizioNome = p;
    while (p < t.size() && diNomeXml(t[p])) ++p;
    Tag g;
    std::string_view nome = std::string_view(t).substr(inizioNome, p - inizioNome);
    g.locale = nome.substr(nome.rfind(':') == std::string_view::npos ? 0 : nome.rfind(':') + 1);
    const size_t limite = std::min(t.size(), a + 4 * guardati);
    for (;;) {
        while (p < limite && (bianco(t[p]) || fineRiga(t[p]))) ++p;
        if (p >= limite) return std::nullopt;
        if (t[p] == '>') {
            g.fine = p + 1;
            return g;
        }
        if (t[p] == '/' && p + 1 < t.size() && t[p + 1] == '>') {
            g.fine = p + 2;
            g.chiuso = true;
            return g;
        }
        const size_t n = p;
        while (p < limite && diNomeXml(t[p])) ++p;
        if (p == n || p >= limite || t[p] != '=') return std::nullopt;
        ++p;
        if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) return std::nullopt;
        const size_t f = t.chiusura(p);
        if (f == npos) return std::nullopt;
        g.attributi.push_back({std::string_view(t).substr(n, p - 1 - n), p + 1, f,
                               std::string_view(t).substr(p + 1, f - p - 1)});
        p = f + 1;
    }
}

// The element's text from `da` to its end tag, blanks and line feeds aside; absent when
// another element starts first.
std::optional<Tratto> testo(const Letto& t, size_t da) {
    const size_t limite = std::min(t.size(), da + 16 * guardati);
    size_t p = da;
    while (p < limite && t[p] != '<') ++p;
    if (p >= limite || t.compare(p, 2, "</") != 0) return std::nullopt;
    size_t a = da, b = p;
    while (a < b && (bianco(t[a]) || fineRiga(t[a]))) ++a;
    while (b > a && (bianco(t[b - 1]) || fineRiga(t[b - 1]))) --b;
    return Tratto{a, b};
}

// The element's text, unless it is code that builds the element in a string
// ('<Key>' . $content . '</Key>', "<password>" + pw + "</password>").
void copri(const Letto& t, std::optional<Tratto> x, std::vector<Tratto>& r) {
    if (!x) return;
    const std::string_view d = pezzo(t, *x);
    if (daCoprire(d) && !codiceTraVirgolette(0, d)) aggiungi(r, x->first, x->second);
}

// Elements that hold a setting's value, as opposed to the page elements of HTML.
bool portaValore(std::string_view locale) {
    for (std::string_view e : elementiConValore)
        if (uguali(locale, e)) return true;
    return false;
}

} // namespace

std::vector<Tratto> valoriXml(const Letto& t) {
    std::vector<Tratto> r;
    for (size_t a = t.find('<'); a != npos; a = t.find('<', a + 1)) {
        const auto g = tag(t, a);
        if (!g) continue;
        const auto nomina = std::find_if(g->attributi.begin(), g->attributi.end(), [&](const Attributo& x) {
            return una(attributiDiNome, [&](std::string_view a) { return uguali(x.nome, a); }) && nomeDiSegreto(x.valore);
        });
        const bool nominaSegreto = nomina != g->attributi.end();
        // A value that is code stays: an expression, a property's reference ($(ApiKey)).
        if (nominaSegreto)
            for (const auto& x : g->attributi)
                if (una(attributiDiValore, [&](std::string_view a) { return uguali(x.nome, a); }) &&
                    (nonCodice(x.valore) || !codice(x.valore, nomina->valore, Contesto::riga)))
                    copri(t, Tratto{x.inizio, x.fine}, r);
        if (!g->chiuso) {
            if (g->locale == "key") {
                // A property list: the key's text names the value of the element after it.
                const auto k = testo(t, g->fine);
                if (k && nomeDiSegreto(pezzo(t, *k))) {
                    size_t b = t.find('>', k->second);
                    size_t p = b == npos ? npos : b + 1;
                    while (p < t.size() && p - b < guardati && (bianco(t[p]) || fineRiga(t[p]))) ++p;
                    if (p < t.size() && t[p] == '<')
                        if (const auto v = tag(t, p); v && !v->chiuso) copri(t, testo(t, v->fine), r);
                }
            } else if (nomeDiSegreto(g->locale) || (nominaSegreto && portaValore(g->locale))) {
                copri(t, testo(t, g->fine), r);
            }
        }
        a = g->fine - 1;
    }
    return r;
}

} // namespace velmora::Segreti::interno
