// Values whose name is written beside them as another member of their entry: a container's
// variable (- name: DB_PASSWORD / value: …, {"name": "DB_PASSWORD", "value": "…"}), an
// application setting, a block's name = "…" / value = "…".

#include "segreti/interno.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// The key `chiave` at p, bare or quoted, and its separator (":" or "="): the place of its
// value, blanks aside; npos when p holds no such key.
size_t dopoChiave(const Letto& t, size_t p, std::string_view chiave) {
    if (p > 0 && diNome(t[p - 1])) return npos;
    size_t e = p + chiave.size();
    if (t.compare(p, chiave.size(), chiave) != 0) return npos;
    if (p > 0 && (t[p - 1] == '"' || t[p - 1] == '\'')) {
        if (e >= t.size() || t[e] != t[p - 1]) return npos;
        ++e;
    } else if (e < t.size() && diNome(t[e])) {
        return npos;
    }
    e = dopoBianchi(t, e);
    if (e >= t.size() || (t[e] != ':' && t[e] != '=')) return npos;
    if (t[e] == '=' && e + 1 < t.size() && t[e + 1] == '>') ++e; // PHP's "=>"
    return dopoBianchi(t, e + 1);
}

// The value at v: inside its quotes, or a bare one up to the line's end, a ",", a "}" or a
// comment.
std::optional<Tratto> valore(const Letto& t, size_t v) { return valoreA(t, v, ",}#"); }

} // namespace

std::vector<Tratto> valoriAccanto(const Letto& t) {
    std::vector<Tratto> r;
    for (size_t a = t.find("name"); a != npos; a = t.find("name", a + 4)) {
        const size_t v = dopoChiave(t, a, "name");
        if (v == npos) continue;
        const auto nome = valore(t, v);
        if (!nome) continue;
        // Inside an XML tag, the XML reader's.
        const size_t riga = t.dietro(a);
        const std::string_view prima = t.substr(riga, a - riga);
        const size_t apre = prima.rfind('<'), chiude = prima.rfind('>');
        if (apre != npos && (chiude == npos || chiude < apre)) continue;
        const std::string_view n = pezzo(t, *nome);
        if (n.size() > 64 || !nomeDiSegreto(n)) continue;
        // The rest of the entry: up to its closing brace, the next list item or entry.
        const size_t limite = std::min(t.size(), nome->second + guardati);
        for (size_t p = nome->second; p < limite; ++p) {
            const char c = t[p];
            if (c == '}' || c == '{') break;
            if (c == '\n') {
                const size_t q = dopoBianchi(t, p + 1);
                if (q < t.size() && t[q] == '-') break;
                continue;
            }
            if (c == 'n' && dopoChiave(t, p, "name") != npos) break;
            if (c != 'v') continue;
            const size_t w = dopoChiave(t, p, "value");
            if (w == npos) continue;
            const auto x = valore(t, w);
            if (!x) break;
            const std::string_view d = pezzo(t, *x);
            const bool quotato = x->first > w;
            if (daCoprire(d) && (quotato || !codice(d, n, Contesto::riga))) aggiungi(r, x->first, x->second);
            break;
        }
    }
    return r;
}

} // namespace velmora::Segreti::interno
