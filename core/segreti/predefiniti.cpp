// Quoted defaults given after the name of a secret: a setting read with a default
// (env('DB_PASSWORD', '…'), getenv_docker('…_PASSWORD', '…'), define('AUTH_KEY', '…')), a
// variable with a fallback (process.env.DB_PASSWORD || '…', getenv('X') ?: '…'), a shell
// default (${DB_PASSWORD:-…}, Spring's ${db.password:…}), a Terraform variable's default.

#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// The inside of the quoted text at q, when it is one, and the place after it.
struct Quotato {
    size_t inizio, fine, dopo;
    std::string_view testo; // the inside
};
std::optional<Quotato> quotatoA(const Letto& t, size_t q) {
    if (q >= t.size() || (t[q] != '"' && t[q] != '\'' && t[q] != '`')) return std::nullopt;
    const size_t f = t.chiusura(q);
    if (f == npos) return std::nullopt;
    return Quotato{q + 1, f, f + 1, std::string_view(t).substr(q + 1, f - q - 1)};
}

// The function before the "(" at a defines, reads or sets a setting: define, env, getenv,
// getenv_docker, os.environ.get, setdefault, config, get_option, ENV.fetch, os.Setenv,
// putenv, localStorage.setItem, map.put.
bool leggeImpostazione(const Letto& t, size_t a) {
    const std::string_view funzione = funzionePrima(t, a);
    for (std::string_view p : parole(funzione))
        for (std::string_view w : leggonoImpostazioni)
            if (uguali(p, w)) return true;
    // A setter only by its own name: set, not setUserData.
    for (std::string_view w : impostano)
        if (uguali(funzione, w)) return true;
    return false;
}

// fn('SECRET_NAME', '…'): the default's inside.
void nelleLetture(const Letto& t, std::vector<Tratto>& r) {
    for (size_t a = t.find('('); a != npos; a = t.find('(', a + 1)) {
        const auto nome = quotatoA(t, dopoBianchi(t, a + 1));
        if (!nome || nome->testo.size() > 64) continue;
        const size_t virgola = dopoBianchi(t, nome->dopo);
        if (virgola >= t.size() || t[virgola] != ',') continue;
        const auto valore = quotatoA(t, dopoBianchi(t, virgola + 1));
        if (!valore) continue;
        if (nomeDiSegreto(nome->testo) && leggeImpostazione(t, a) && daCoprire(valore->testo))
            aggiungi(r, valore->inizio, valore->fine);
        a = valore->fine;
    }
}

// Whether what ends (blanks aside) at e names a secret: a secret-named variable or
// attribute (process.env.DB_PASSWORD, $password), or a call or subscript of one quoted
// secret name (getenv('DB_PASSWORD'), ENV['API_KEY']).
bool segretoPrima(const Letto& t, size_t e) {
    while (e > 0 && bianco(t[e - 1])) --e;
    if (e == 0) return false;
    const size_t limite = e > guardati ? e - guardati : 0;
    if (t[e - 1] == ')' || t[e - 1] == ']') {
        size_t q = e - 1;
        while (q > limite && bianco(t[q - 1])) --q;
        if (q == limite || (t[q - 1] != '"' && t[q - 1] != '\'')) return false;
        const char c = t[q - 1];
        size_t p = q - 1;
        while (p > limite && t[p - 1] != c && t[p - 1] != '\n') --p;
        if (p == limite || t[p - 1] != c) return false;
        size_t b = p - 1;
        while (b > limite && bianco(t[b - 1])) --b;
        return b > limite && (t[b - 1] == '(' || t[b - 1] == '[') &&
               nomeDiSegreto(std::string_view(t).substr(p, q - 1 - p));
    }
    size_t s = e;
    while (s > limite && (alfanumerico(t[s - 1]) || t[s - 1] == '.' || t[s - 1] == '$')) --s;
    if (s == e || !nomeDiSegreto(std::string_view(t).substr(s, e - s))) return false;
    // The whole operand, not the end of a longer expression ("'{' in token or …").
    while (s > limite && bianco(t[s - 1])) --s;
    return s == limite || std::string_view("=(,:?[{\n").find(t[s - 1]) != std::string_view::npos ||
           t.compare(s >= 6 ? s - 6 : 0, 6, "return") == 0;
}

// X || '…', X ?? '…', X ?: '…', X or '…'.
void ripieghi(const Letto& t, std::vector<Tratto>& r) {
    for (size_t o = t.find_first_of("|?o"); o != npos; o = t.find_first_of("|?o", o + 1)) {
        size_t dopo = 0;
        if (t.compare(o, 2, "||") == 0 || t.compare(o, 2, "??") == 0 || t.compare(o, 2, "?:") == 0)
            dopo = o + 2;
        else if (t.compare(o, 3, "or ") == 0 && o > 0 && bianco(t[o - 1]))
            dopo = o + 3;
        else
            continue;
        if (!segretoPrima(t, o)) {
            o = dopo - 1;
            continue;
        }
        const auto valore = quotatoA(t, dopoBianchi(t, dopo));
        // The fallback is the whole operand: not compared ('.' === event.key) nor built.
        const size_t poi = valore ? dopoBianchi(t, valore->dopo) : npos;
        const bool intero = poi >= t.size() || fineRiga(t[poi]) || std::string_view(";,)}]:").find(t[poi]) != npos;
        if (valore && intero && daCoprire(valore->testo) &&
            !codiceTraVirgolette(t[valore->inizio - 1], valore->testo))
            aggiungi(r, valore->inizio, valore->fine);
        o = valore ? valore->fine : dopo - 1;
    }
}

// ${DB_PASSWORD:-…} and ${DB_PASSWORD:=…}, and Spring's ${spring.mail.password:…}: the
// default, inside its quotes when quoted (never the shell's ${X:2}, a part of X).
void conchiglia(const Letto& t, std::vector<Tratto>& r) {
    for (size_t a = t.find("${"); a != npos; a = t.find("${", a + 2)) {
        size_t p = a + 2;
        while (p < t.size() && (alfanumerico(t[p]) || t[p] == '.')) ++p;
        if (p == a + 2 || !nomeDiSegreto(std::string_view(t).substr(a + 2, p - a - 2))) continue;
        if (p + 1 >= t.size()) continue;
        size_t inizio;
        if (t[p] == ':' && (t[p + 1] == '-' || t[p + 1] == '='))
            inizio = p + 2;
        else if (t[p] == ':' && !cifra(t[p + 1]) && !bianco(t[p + 1]) && t[p + 1] != '?')
            inizio = p + 1; // Spring's default
        else if (t[p] == '-' || t[p] == '=')
            inizio = p + 1;
        else
            continue;
        size_t fine = inizio;
        while (fine < t.size() && fine - inizio < guardati && t[fine] != '}' && t[fine] != '\n') ++fine;
        if (fine >= t.size() || t[fine] != '}') continue;
        if (fine - inizio >= 2 && (t[inizio] == '"' || t[inizio] == '\'') && t[fine - 1] == t[inizio]) {
            ++inizio;
            --fine;
        }
        if (daCoprire(std::string_view(t).substr(inizio, fine - inizio))) aggiungi(r, inizio, fine);
        a = fine;
    }
}

// Terraform's variable "db_password" { … default = "…" … }: the default of a variable
// named for a secret, within its block.
void variabili(const Letto& t, std::vector<Tratto>& r) {
    for (size_t a = t.find("variable"); a != npos; a = t.find("variable", a + 8)) {
        // At its line's start; blanks further back than a reader looks are blanks still.
        const size_t riga = t.dietro(a);
        if (inizioTesto(t, riga) != a) continue;
        const auto nome = quotatoA(t, dopoBianchi(t, a + 8));
        if (!nome || nome->testo.size() > 64 || !nomeDiSegreto(nome->testo)) continue;
        const size_t graffa = dopoBianchi(t, nome->dopo);
        if (graffa >= t.size() || t[graffa] != '{') continue;
        // The block's lines up to its closing brace, as far as a block is looked at.
        const size_t limite = std::min(t.size(), graffa + 4 * guardati);
        for (size_t riga = t.fineRiga(graffa) + 1; riga < limite; riga = t.fineRiga(riga) + 1) {
            const size_t p = inizioTesto(t, riga);
            if (p < t.size() && t[p] == '}') break;
            if (t.compare(p, 7, "default") != 0) continue;
            const size_t uguale = dopoBianchi(t, p + 7);
            if (uguale >= t.size() || t[uguale] != '=') continue;
            const auto valore = quotatoA(t, dopoBianchi(t, uguale + 1));
            if (valore && daCoprire(valore->testo)) aggiungi(r, valore->inizio, valore->fine);
        }
        a = graffa;
    }
}

} // namespace

std::vector<Tratto> valoriPredefiniti(const Letto& t) {
    std::vector<Tratto> r;
    if (t.find('(') != npos) nelleLetture(t, r);
    ripieghi(t, r);
    conchiglia(t, r);
    variabili(t, r);
    return r;
}

} // namespace velmora::Segreti::interno
