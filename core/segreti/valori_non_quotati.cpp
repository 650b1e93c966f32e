// Unquoted values after a secret's name: where one ends, whether it is code, and a value
// on the line after its name; and a typed declaration's type before its value.

#include "segreti/valori_dei_nomi.h"

#include "segreti/segreti.h"
#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

// The end of an unquoted value that starts at v; npos when none is met within the
// bytes that code is told in.
size_t fineValore(const Letto& t, size_t v, Fine come, char racchiuso, bool connessione) {
    const size_t limite = std::min(t.size(), v + guardati);
    size_t p = v;
    int profondita = 0;
    for (; p < limite && t[p] != '\n'; ++p) {
        const char c = t[p];
        if (c == racchiuso || (connessione && c == ';')) break;
        if ((come == Fine::parola || (come == Fine::racchiuso && !connessione)) && bianco(c)) break;
        if (come == Fine::racchiuso && virgoletta(c)) break;
        if (come == Fine::parametro && std::string_view("&# \t\"'<>)]`").find(c) != std::string_view::npos) break;
        if (come == Fine::argomento) {
            if (c == '(' || c == '[' || c == '{') {
                ++profondita;
            } else if (c == ')' || c == ']' || c == '}') {
                if (profondita-- == 0) break;
            } else if (c == ',' && profondita == 0) {
                break;
            } else if (virgoletta(c)) {
                const size_t f = t.chiusura(p);
                if (f == npos) break;
                p = f;
            }
        }
        // A comment after a blank; the end of the comment the value stands in (*/, -->).
        if (come != Fine::parametro && bianco(c) && p + 1 < t.size() && t[p + 1] == '#') break;
        if (t.compare(p, 2, "*/") == 0 || t.compare(p, 3, "-->") == 0) break;
    }
    if (p == limite && p < t.size() && t[p] != '\n') return npos;
    return senzaBianchiInFondo(t, v, p);
}

// The blanks that indent the line that starts at `riga`, after a difference's mark.
size_t rientro(const Letto& t, size_t riga) {
    size_t p = riga;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    return dopoBianchi(t, p) - p;
}

} // namespace

size_t dopoIlTipo(const Letto& t, size_t v, size_t fine) {
    size_t p = v;
    for (;;) {
        // A reference or a pointer, with its lifetime and its "mut" or "const".
        while (p < fine && (t[p] == '&' || t[p] == '*')) {
            p = dopoBianchi(t, p + 1);
            if (p < fine && t[p] == '\'') {
                ++p;
                while (p < fine && alfanumerico(t[p])) ++p;
                p = dopoBianchi(t, p);
            }
            for (std::string_view w : qualificatori)
                if (t.compare(p, w.size(), w) == 0) p = dopoBianchi(t, p + w.size());
        }
        const size_t inizio = p;
        while (p < fine && (alfanumerico(t[p]) || t[p] == '.' || t.compare(p, 2, "::") == 0)) p += t[p] == ':' ? 2 : 1;
        if (p == inizio || cifra(t[inizio])) return npos;
        // Its parameters, brackets within brackets: Optional[bytes], Option<&str>, Vec<Vec<u8>>.
        if (p < fine && (t[p] == '[' || t[p] == '<')) {
            const char apre = t[p], chiude = apre == '[' ? ']' : '>';
            int profondita = 0;
            for (; p < fine && t[p] != '\n'; ++p) {
                if (t[p] == apre) ++profondita;
                else if (t[p] == chiude && --profondita == 0) break;
            }
            if (p == fine || t[p] != chiude) return npos;
            ++p;
        }
        if (p < fine && t[p] == '?') ++p; // Kotlin's and Swift's optional
        p = dopoBianchi(t, p);
        if (p < fine && t[p] == '|') {
            p = dopoBianchi(t, p + 1);
            continue;
        }
        break;
    }
    if (p < fine && t[p] == '=' && (p + 1 >= fine || t[p + 1] != '=')) return dopoBianchi(t, p + 1);
    return npos;
}

std::optional<Tratto> valoreSotto(const Letto& t, size_t riga, size_t fine) {
    size_t sotto = t.fineRiga(fine);
    if (sotto >= t.size()) return std::nullopt;
    ++sotto;
    const size_t a = inizioTesto(t, sotto), b = senzaBianchiInFondo(t, a, t.fineRiga(sotto));
    if (a >= b || rientro(t, sotto) <= rientro(t, riga)) return std::nullopt;
    const std::string_view x = t.substr(a, b - a);
    if (std::string_view("-{[#&*|>!%").find(x.front()) != std::string_view::npos || x.back() == ':' ||
        x.find(": ") != std::string_view::npos || x.find(" = ") != std::string_view::npos || commento(t, a) ||
        !daCoprire(x))
        return std::nullopt;
    return Tratto{a, b};
}

std::pair<size_t, bool> senzaVirgolette(Lettura& l, size_t v, const Separatore& sep, std::string_view nome, const Dove& d) {
    const Letto& t = l.t;
    size_t fine = fineValore(t, v, d.come, d.racchiuso, d.connessione);
    // Longer than code is told in: taken as written to the end of its line, unless its
    // start is plainly code.
    if (fine == npos) {
        if (codice(std::string_view(t).substr(v, guardati), nome, d.contesto)) return {v, false};
        const size_t e = senzaBianchiInFondo(t, v, t.fineRiga(v));
        aggiungi(l.r, v, e);
        return {e, true};
    }
    const std::string_view valore = std::string_view(t).substr(v, fine - v);
    // Inside a quoted text, "name: several words" is a message ("key: expected bytes"),
    // not a setting.
    if (d.come == Fine::racchiuso && sep.segno == ':' && fine < t.size() && bianco(t[fine])) {
        const size_t dopoParola = dopoBianchi(t, fine);
        if (dopoParola < t.size() && !fineRiga(t[dopoParola]) && t[dopoParola] != d.racchiuso) return {v, false};
    }
    if (valore.empty() || t.substr(v).starts_with(nascosto)) return {v, false};
    // In a setting's line, a value that code cannot be (ending with an operator, "p.ssw,rd*%";
    // opening with a sign no expression opens with, "%Secret.99") is read whole.
    // So is one where no code stands: a shell word, a query parameter, a connection
    // string's member; but inside a quoted text, what opens as a format's field or an
    // interpolation does ("name=%+v, want %+v", "key=#{k}.").
    const bool formato = d.racchiuso && (valore.starts_with('%') || valore.starts_with('$') ||
                                         valore.starts_with('{') || valore.starts_with("#{"));
    const bool fuoriCodice =
        d.impostazione || (!formato && (d.connessione || d.come == Fine::parola || d.come == Fine::parametro));
    // Outside a setting's line, where code may stand, and outside quotes, where prose may,
    // so is a name or a dotted one there: no attribute is read in a shell word
    // ("sole.mare").
    const bool soloNomi = std::all_of(valore.begin(), valore.end(), [](char c) { return alfanumerico(c) || c == '.' || c == '-'; });
    const bool testo = d.ambiente ? !valore.starts_with('$')
                                  : fuoriCodice && (nonCodice(valore) || (!d.impostazione && !d.racchiuso && soloNomi));
    if (!testo && codice(valore, nome, d.contesto)) return {v, false};
    // Outside a setting's line, several words are prose ("First pass: determine the
    // length", "* @key: Upper 8 bits") or code (range keys, shift @items), unless the first
    // is written as a password is: letters and digits, six or more ("Hunter22 (cambiala)").
    const size_t blank = valore.find_first_of(" \t");
    if (blank != npos && !d.impostazione && !d.connessione) {
        const std::string_view primo = valore.substr(0, blank);
        const bool password = primo.size() >= 6 && std::any_of(primo.begin(), primo.end(), lettera) &&
                              std::any_of(primo.begin(), primo.end(), cifra);
        if (!password) return {v, false};
        fine = v + blank;
    }
    // In a comment, a name written as code names are (with_assign, traitName) is one.
    if (d.commento && nomeDiCodice(t.substr(v, fine - v))) return {v, false};
    if (parolaSottoChiave(nome, t.substr(v, fine - v))) return {v, false};
    if (!daCoprire(t.substr(v, fine - v))) return {v, false};
    // "API: Move process.binding() to require()": an API is named, never its key, in words.
    if (valore.find_first_of(" \t") != std::string_view::npos) {
        const auto p = parole(nome);
        if (!p.empty() && uguali(p.back(), "api")) return {v, false};
    }
    aggiungi(l.r, v, fine);
    return {fine, true};
}

} // namespace velmora::Segreti::interno
