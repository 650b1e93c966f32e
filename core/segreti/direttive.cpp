// Secrets in the statements of configuration and query languages, where a name and its
// value are written apart by a blank: a web server's or an image's directive naming a
// variable or a header (SetEnv DB_PASSWORD …, fastcgi_param DB_PASSWORD …, ENV DB_PASSWORD
// …, proxy_set_header X-Api-Key …), Redis's requirepass …, C's #define of a quoted text, a
// setting called with its value (storePassword '…'), and SQL's passwords (IDENTIFIED BY
// '…', WITH PASSWORD '…').

#include "segreti/segreti.h"
#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// The word at p: inside its quotes when quoted, else up to a blank or a ";".
std::optional<Tratto> parola(const Letto& t, size_t p) { return valoreA(t, p, " \t;"); }

// The value unless it is a variable ($host) or begins a mask that holds blanks.
void copriValore(const Letto& t, Tratto v, std::vector<Tratto>& r) {
    const std::string_view x = pezzo(t, v);
    if (daCoprire(x) && x.front() != '$' && t.compare(v.first, nascosto.size(), nascosto) != 0)
        aggiungi(r, v.first, v.second);
}

void direttiva(const Letto& t, std::vector<Tratto>& r) {
    const auto dopoLaParola = [&](size_t p, std::string_view d) {
        return t.compare(p, d.size(), d) == 0 && p + d.size() < t.size() && bianco(t[p + d.size()])
                   ? dopoBianchi(t, p + d.size())
                   : npos;
    };
    for (size_t riga = 0; riga < t.size(); riga = t.fineRiga(riga) + 1) {
        const size_t p = inizioTesto(t, riga);
        for (std::string_view d : direttiveSegrete)
            if (const size_t v = dopoLaParola(p, d); v != npos)
                if (const auto valore = parola(t, v)) copriValore(t, *valore, r);
        for (std::string_view d : definizioni) {
            const size_t a = dopoLaParola(p, d);
            if (a == npos) continue;
            size_t e = a;
            while (e < t.size() && alfanumerico(t[e])) ++e;
            // A macro with parameters (#define KEY(k) …) defines no value.
            if (e == a || e >= t.size() || !bianco(t[e]) || !nomeDiSegreto(std::string_view(t).substr(a, e - a))) continue;
            size_t q = dopoBianchi(t, e);
            if (t.compare(q, 2, "u8") == 0) q += 2;
            else if (q < t.size() && std::string_view("LuU").find(t[q]) != npos) ++q;
            if (q >= t.size() || t[q] != '"') continue;
            const size_t f = t.chiusura(q);
            if (f == npos) continue;
            const std::string_view x = std::string_view(t).substr(q + 1, f - q - 1);
            if (daCoprire(x) && !parolaSottoChiave(std::string_view(t).substr(a, e - a), x)) aggiungi(r, q + 1, f);
        }
        for (std::string_view d : direttive) {
            const size_t a = dopoLaParola(p, d);
            if (a == npos) continue;
            const auto nome = parola(t, a);
            if (!nome) break;
            const std::string_view n = pezzo(t, *nome);
            const size_t dopoNome = nome->second + (nome->first > a ? 1 : 0);
            if (dopoNome >= t.size() || !bianco(t[dopoNome])) break;
            const auto valore = parola(t, dopoBianchi(t, dopoNome));
            if (!valore) break;
            // An Authorization header's value is the credentials reader's.
            if (std::all_of(n.begin(), n.end(), diNome) && nomeDiSegreto(n))
                copriValore(t, *valore, r);
            break;
        }
    }
}

// A line that calls a secret's name with a quoted text, as Gradle's and Ruby's settings do
// (storePassword '…', keyPassword "…"): the text.
void chiamataSenzaParentesi(const Letto& t, std::vector<Tratto>& r) {
    for (size_t riga = 0; riga < t.size(); riga = t.fineRiga(riga) + 1) {
        const size_t p = inizioTesto(t, riga);
        size_t e = p;
        while (e < t.size() && alfanumerico(t[e])) ++e;
        if (e == p || e >= t.size() || !bianco(t[e])) continue;
        const size_t q = dopoBianchi(t, e);
        if (q >= t.size() || (t[q] != '"' && t[q] != '\'')) continue;
        const size_t f = t.chiusura(q);
        if (f == npos) continue;
        size_t dopo = f + 1;
        while (dopo < t.size() && (bianco(t[dopo]) || t[dopo] == ';' || t[dopo] == ',' || t[dopo] == '\r'))
            ++dopo;
        if (dopo < t.size() && !fineRiga(t[dopo])) continue;
        if (nomeDiSegreto(std::string_view(t).substr(p, e - p))) copriValore(t, Tratto{q + 1, f}, r);
    }
}

// Whether the word at p, any letter case, is `w` as a whole word.
bool parolaA(const Letto& t, size_t p, std::string_view w) {
    return p + w.size() <= t.size() && uguali(std::string_view(t).substr(p, w.size()), w) &&
           (p == 0 || !diNome(t[p - 1])) && (p + w.size() == t.size() || !diNome(t[p + w.size()]));
}

// IDENTIFIED BY '…' and IDENTIFIED WITH plugin BY '…' (MySQL), PASSWORD '…' (PostgreSQL's
// roles, MySQL's SET PASSWORD = '…' being a name's value): the quoted text.
void sql(const Letto& t, std::vector<Tratto>& r) {
    const auto quotato = [&](size_t q) {
        if (q < t.size() && (t[q] == '\'' || t[q] == '"'))
            if (const size_t f = t.chiusura(q);
                f != npos && daCoprire(std::string_view(t).substr(q + 1, f - q - 1)))
                aggiungi(r, q + 1, f);
    };
    for (size_t p = 0; p < t.size(); ++p) {
        const char c = t[p] | 0x20;
        if (c == 'i' && parolaA(t, p, "identified")) {
            // Up to "BY" on the same line, past a plugin's name.
            size_t q = p + 10;
            for (int parole = 0; parole < 4 && q < t.size() && !fineRiga(t[q]); ++parole) {
                q = dopoBianchi(t, q);
                if (parolaA(t, q, "by")) {
                    quotato(dopoBianchi(t, q + 2));
                    break;
                }
                while (q < t.size() && diNome(t[q]))
                    ++q;
            }
            p = q;
        } else if (c == 'p' && parolaA(t, p, "password")) {
            const size_t q = p + 8;
            if (q < t.size() && bianco(t[q])) quotato(dopoBianchi(t, q));
            p = q;
        }
    }
}

} // namespace

std::vector<Tratto> valoriDelleDirettive(const Letto& t) {
    std::vector<Tratto> r;
    direttiva(t, r);
    chiamataSenzaParentesi(t, r);
    sql(t, r);
    return r;
}

} // namespace velmora::Segreti::interno
