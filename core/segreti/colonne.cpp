// Passwords in tables, whose name is written once, in the header of their column: a CSV or
// TSV file (id,username,password), a Markdown table (| user | password |). Each line is
// split once per separator at most; a table goes on while its lines have as many cells as
// its header, and only a value of one word goes (a sentence in a cell is prose). And the
// lines of PostgreSQL's password file written elsewhere, whose columns are fixed
// (host:port:database:user:password).

#include "segreti/interno.h"
#include "segreti/segreti.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// The cells of the line [a, b) split at `separatore`, blanks around each aside; a
// Markdown row's outer bars open and close no cell. A double quote opens a CSV cell that
// may hold the separator.
std::vector<Tratto> celle(const Letto& t, size_t a, size_t b, char separatore) {
    std::vector<Tratto> r;
    if (separatore == '|') {
        b = senzaBianchiInFondo(t, a, b);
        if (a >= b || t[a] != '|' || t[b - 1] != '|' || b - a < 2) return r;
        ++a;
        --b;
    }
    size_t inizio = a;
    bool virgolette = false;
    for (size_t p = a; p <= b; ++p) {
        if (p < b && t[p] == '"' && separatore != '|') virgolette = !virgolette;
        if (p < b && (virgolette || t[p] != separatore)) continue;
        const size_t x = dopoBianchi(t, inizio);
        r.emplace_back(x, std::max(x, senzaBianchiInFondo(t, x, p)));
        inizio = p + 1;
    }
    return r;
}

// Whether a header's cell names a password: its last word says so (password, pass, pwd,
// passphrase), never a key's or a token's, whose columns are as often lists of names or of
// symbols.
bool colonnaDiPassword(std::string_view cella) {
    if (cella.empty() || cella.size() > 32 || !nomeDiSegreto(cella)) return false;
    const auto p = parole(cella);
    return !p.empty() && una(paroleDiColonna, [&](std::string_view w) { return finisce(p.back(), w); });
}

// Whether a cell can be a header's: a name of a few words.
bool nomeDiColonna(std::string_view c) {
    return !c.empty() && c.size() <= 32 && lettera(c.front()) &&
           std::all_of(c.begin(), c.end(), [](char x) { return diNome(x) || x == ' '; });
}

// A Markdown table's line under its header: |---|:---:|.
bool righello(std::string_view riga) {
    return riga.find('-') != std::string_view::npos &&
           std::all_of(riga.begin(), riga.end(), [](char c) { return std::string_view("|-: \t\r").find(c) != std::string_view::npos; });
}

// Whether a field names something: letters in it, or "*" for any.
bool nomina(std::string_view f) { return f == "*" || std::any_of(f.begin(), f.end(), lettera); }

// A word (between blanks and quotes) of five fields joined by ":", as PostgreSQL's password
// file writes them: a host, a port (a number or "*"), a database and a user, a password
// with a letter. Its password.
std::optional<Tratto> rigaPgpass(const Letto& t, size_t a, size_t b) {
    size_t due[4], n = 0;
    for (size_t p = a; p < b; ++p)
        if (t[p] == ':') {
            if (n == 4) return std::nullopt;
            due[n++] = p;
        }
    if (n != 4) return std::nullopt;
    const auto campo = [&](size_t i) {
        const size_t da = i == 0 ? a : due[i - 1] + 1, fino = i == 4 ? b : due[i];
        return t.substr(da, fino - da);
    };
    const std::string_view host = campo(0), porta = campo(1);
    const bool numero = !porta.empty() && porta.size() <= 5 && std::all_of(porta.begin(), porta.end(), cifra);
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) { return alfanumerico(c) || std::string_view(".*-").find(c) != std::string_view::npos; }) ||
        !(numero || porta == "*") || !nomina(campo(2)) || !nomina(campo(3)) || campo(2).find('/') != std::string_view::npos ||
        campo(3).find('/') != std::string_view::npos || !std::any_of(campo(4).begin(), campo(4).end(), lettera))
        return std::nullopt;
    return Tratto{due[3] + 1, b};
}

} // namespace

std::vector<Tratto> righeDiPgpass(const Letto& t) {
    std::vector<Tratto> r;
    const auto confine = [](char c) { return bianco(c) || fineRiga(c) || virgoletta(c) || c == '<' || c == '>' || c == '='; };
    for (size_t p = 0; p < t.size();) {
        if (confine(t[p])) {
            ++p;
            continue;
        }
        const size_t a = p;
        while (p < t.size() && !confine(t[p])) ++p;
        if (const auto x = rigaPgpass(t, a, p); x && !t.substr(x->first).starts_with(nascosto)) aggiungi(r, x->first, x->second);
    }
    return r;
}

std::vector<Tratto> valoriInColonna(const Letto& t) {
    std::vector<Tratto> r;
    // The table being read: its separator, its cells per line, its password columns.
    char separatore = 0;
    size_t quante = 0;
    std::vector<size_t> colonne;
    for (size_t riga = 0; riga < t.size(); riga = t.fineRiga(riga) + 1) {
        const size_t a = inizioTesto(t, riga), b = senzaBianchiInFondo(t, a, t.fineRiga(riga));
        const std::string_view testo = t.substr(a, b - a);
        if (separatore) {
            const auto c = celle(t, a, b, separatore);
            if (separatore == '|' && righello(testo)) continue;
            if (c.size() == quante) {
                for (size_t k : colonne) {
                    Tratto x = c[k];
                    // A value in a Markdown cell may be written as code: `hunter2`.
                    if (x.second - x.first > 2 && t[x.first] == '`' && t[x.second - 1] == '`') ++x.first, --x.second;
                    if (x.second - x.first > 2 && t[x.first] == '"' && t[x.second - 1] == '"') ++x.first, --x.second;
                    const std::string_view v = pezzo(t, x);
                    if (v.find_first_of(" \t") == std::string_view::npos && daCoprire(v)) aggiungi(r, x.first, x.second);
                }
                continue;
            }
            separatore = 0;
        }
        // A header: every cell a name, one of them a password's.
        for (char s : {'|', ',', ';', '\t'}) {
            if (testo.find(s) == std::string_view::npos) continue;
            const auto c = celle(t, a, b, s);
            if (c.size() < 2 ||
                !std::all_of(c.begin(), c.end(), [&](Tratto x) { return nomeDiColonna(pezzo(t, x)); }))
                continue;
            colonne.clear();
            for (size_t k = 0; k < c.size(); ++k)
                if (colonnaDiPassword(pezzo(t, c[k]))) colonne.push_back(k);
            if (!colonne.empty()) {
                separatore = s;
                quante = c.size();
            }
            break;
        }
    }
    return r;
}

} // namespace velmora::Segreti::interno
