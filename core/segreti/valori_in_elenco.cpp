// Values that are lists: several names assigned together (user, password = "…", "…"), a
// tuple or list of quoted texts, an object whose keys name hosts.

#include "segreti/valori_dei_nomi.h"

#include <algorithm>

namespace velmora::Segreti::interno {

bool segretoNellaTupla(const Letto& t, size_t riga, size_t virgola) {
    size_t e = virgola;
    while (e > riga && t[e] == ',') {
        while (e > riga && bianco(t[e - 1])) --e;
        size_t s = e;
        while (s > riga && (alfanumerico(t[s - 1]) || t[s - 1] == '.')) --s;
        if (s == e) return false;
        if (nomeDiSegreto(std::string_view(t).substr(s, e - s))) return true;
        e = s;
        while (e > riga && bianco(t[e - 1])) --e;
        if (e == riga) return false;
        --e;
    }
    return false;
}

size_t letteraliDellaRiga(Lettura& l, size_t v) {
    const Letto& t = l.t;
    const size_t limite = std::min(t.size(), v + 4 * guardati);
    size_t p = dopoBianchi(t, v);
    while (p < limite && !fineRiga(t[p])) {
        // One value, up to a "," outside brackets and quotes.
        const size_t q = dopoPrefisso(t, p);
        int profondita = 0;
        size_t e = p;
        for (; e < limite && !fineRiga(t[e]) && !(t[e] == ',' && profondita == 0); ++e) {
            if (virgoletta(t[e])) {
                const size_t f = t.chiusura(e);
                if (f == npos) return e;
                e = f;
            } else if (t[e] == '(' || t[e] == '[' || t[e] == '{') {
                ++profondita;
            } else if (t[e] == ')' || t[e] == ']' || t[e] == '}') {
                --profondita;
            }
        }
        if (virgoletta(t[q])) {
            const size_t f = t.chiusura(q);
            if (f != npos && senzaBianchiInFondo(t, f + 1, e) == f + 1 &&
                daCoprire(std::string_view(t).substr(q + 1, f - q - 1)))
                aggiungi(l.r, q + 1, f);
        }
        if (e >= limite || t[e] != ',') return e;
        p = dopoBianchi(t, e + 1);
    }
    return p;
}

void oggetto(Lettura& l, size_t a) {
    const Letto& t = l.t;
    const size_t limite = std::min(t.size(), a + 16 * guardati);
    int profondita = 0;
    bool diHost = false; // the key of the value that comes next names a host
    size_t p = a;
    while (p < limite) {
        const char c = t[p];
        // What a member holds within brackets of its own is read as any other member is.
        if (c == '{' || c == '[') {
            if (++profondita > 1) return;
        } else if ((c == '}' || c == ']') && --profondita == 0) {
            return;
        }
        else if (c == ',') diHost = false;
        else if (c == '"' || c == '\'') {
            const size_t f = t.chiusura(p);
            if (f == npos) return;
            const size_t dopo = dopoBianchi(t, f + 1);
            const std::string_view dentro = std::string_view(t).substr(p + 1, f - p - 1);
            if (dopo < t.size() && (t[dopo] == ':' || t[dopo] == '='))
                diHost = dentro.find_first_of("./:@") != std::string_view::npos;
            else if (diHost && daCoprire(dentro))
                aggiungi(l.r, p + 1, f);
            p = f + 1;
            continue;
        }
        ++p;
    }
}

size_t letterali(Lettura& l, size_t a) {
    const Letto& t = l.t;
    const char chiusa = t[a] == '(' ? ')' : ']';
    std::vector<Tratto> testi;
    size_t p = dopoBianchi(t, a + 1);
    while (p < t.size() && (t[p] == '"' || t[p] == '\'')) {
        const size_t f = t.chiusura(p);
        if (f == npos) return npos;
        testi.emplace_back(p + 1, f);
        p = dopoBianchi(t, f + 1);
        if (p < t.size() && t[p] == ',') p = dopoBianchi(t, p + 1);
    }
    if (testi.empty() || p >= t.size() || t[p] != chiusa) return npos;
    // The whole value, not the start of an expression (['a', 'b'].includes(key) ? …).
    const size_t poi = dopoBianchi(t, p + 1);
    if (poi < t.size() && !fineRiga(t[poi]) && std::string_view(";,)}]#").find(t[poi]) == npos &&
        t.compare(poi, 2, "//") != 0)
        return npos;
    // Names of code listed under a secret's name ('bindKey': ['baseRest', 'createWrap']) are
    // no values.
    for (const auto& x : testi)
        if (daCoprire(pezzo(t, x)) && !nomeDiCodice(pezzo(t, x)) && !parolaSottoChiave(l.nome, pezzo(t, x)))
            aggiungi(l.r, x.first, x.second);
    return p + 1;
}

} // namespace velmora::Segreti::interno
