// Whether what stands after a secret's name is code that only names where the value comes
// from: a reference, a call, an attribute, an expression, a type, a literal.

#include "segreti/codice.h"

#include "segreti/caratteri.h"
#include "segreti/nomi.h"
#include "segreti/segreti.h"
#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

// Where code goes on after an identifier chain: an operator between blanks, or one of two
// characters ("||", "??", "->").
bool operatore(std::string_view resto, bool dopoBianco) {
    // Without a blank before, only with something after: "==" ending a Base64 text is padding.
    for (std::string_view op : operatoriDoppi)
        if (resto.starts_with(op) && (dopoBianco || resto.size() > op.size())) return true;
    if (!dopoBianco || resto.empty()) return false;
    if (std::string_view("+-*/%|&^<>?:=").find(resto.front()) != std::string_view::npos) return true;
    for (std::string_view parola : paroleOperatori)
        if (resto.starts_with(parola) && (resto.size() == parola.size() || !diIdentificatore(resto[parola.size()])))
            return true;
    return false;
}

// The end of the bracketed part that opens at v[i] ("(" or "["), or npos.
size_t chiusaParentesi(std::string_view v, size_t i) {
    int profondita = 0;
    char virgolette = 0;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (virgolette) {
            if (c == '\\') ++i;
            else if (c == virgolette) virgolette = 0;
        } else if (c == '"' || c == '\'' || c == '`') {
            virgolette = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++profondita;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--profondita == 0) return i + 1;
        }
    }
    return std::string_view::npos;
}

// The length of the number that v starts with (-1, 42, 0x1F, 3.14, 1e-9, 10_000), 0 when it
// starts with none or goes on as a word ("8f3kq2vL0x").
size_t numero(std::string_view v) {
    size_t i = v.starts_with('-') ? 1 : 0;
    const size_t inizio = i;
    if (v.substr(i).starts_with("0x") || v.substr(i).starts_with("0X")) {
        i += 2;
        while (i < v.size() && (cifra(v[i]) || std::string_view("abcdefABCDEF_").find(v[i]) != std::string_view::npos)) ++i;
    } else {
        while (i < v.size() && (cifra(v[i]) || v[i] == '_' || v[i] == '.')) ++i;
        if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
            size_t e = i + 1;
            if (e < v.size() && (v[e] == '+' || v[e] == '-')) ++e;
            if (e < v.size() && cifra(v[e])) {
                i = e;
                while (i < v.size() && cifra(v[i])) ++i;
            }
        }
    }
    if (i == inizio || !cifra(v[inizio])) return 0;
    return i < v.size() && diIdentificatore(v[i]) ? 0 : i;
}

} // namespace

bool letteraleOTipo(std::string_view p) {
    return una(letteraliETipi, [&](std::string_view l) { return uguali(p, l); });
}

bool nonCodice(std::string_view v) {
    if (v.empty()) return false;
    if (std::string_view(".%*+-/&|^!@#~=<>?\\").find(v.back()) != std::string_view::npos && v.size() > 1) return true;
    if (std::string_view("%.,^#~|").find(v.front()) != std::string_view::npos) return true;
    if (v.front() == '*' && v.size() > 1 && !std::all_of(v.begin() + 1, v.end(), alfanumerico)) return true;
    // Words and numbers joined by "," with no blank: a list written as a value.
    return v.find(',') != std::string_view::npos && v.front() != ',' && v.back() != ',' &&
           std::all_of(v.begin(), v.end(), [](char c) { return alfanumerico(c) || c == '.' || c == ','; });
}

bool codiceTraVirgolette(char q, std::string_view d) {
    const auto ha = [&](std::string_view x) { return d.find(x) != std::string_view::npos; };
    if (q == '`' && ha("${")) return true;
    if (q == '"') {
        if (ha("#{") || ha("{$") || ha("${")) return true;
        // A member of a variable read inside: $row->pw, $row['pw'], $alias.key. A bare "$x"
        // may be a password's own characters.
        for (size_t p = d.find('$'); p != std::string_view::npos; p = d.find('$', p + 1)) {
            size_t e = p + 1;
            if (e >= d.size() || !inizioIdentificatore(d[e])) continue;
            while (e < d.size() && diIdentificatore(d[e]) && d[e] != '$') ++e;
            const std::string_view dopo = d.substr(e);
            if (dopo.starts_with("->") || dopo.starts_with('[') || (dopo.size() > 1 && dopo[0] == '.' && lettera(dopo[1])))
                return true;
        }
    }
    // The code between two texts: the first closes, an operator joins the second.
    const size_t a = d.find_first_not_of(" \t");
    if (a == std::string_view::npos) return false;
    if (d[a] == ')') return true;
    if (virgoletta(d[a])) {
        const size_t b = d.find_first_not_of(" \t", a + 1);
        return b != std::string_view::npos && (d[b] == '.' || d[b] == '+');
    }
    return (d[a] == '.' || d[a] == '+') && a + 1 < d.size() && bianco(d[a + 1]);
}

bool codice(std::string_view v, std::string_view nome, Contesto contesto) {
    while (!v.empty() && bianco(v.back())) v.remove_suffix(1);
    // A statement's ";", or the "," of an argument or a member whose call or object began
    // on an earlier line: code, as inside brackets.
    const bool istruzione = !v.empty() && (v.back() == ';' || v.back() == ',');
    if (istruzione) v.remove_suffix(1);
    while (!v.empty() && bianco(v.back())) v.remove_suffix(1);
    if (v.empty()) return true;
    // What an earlier rule masked is a value; what goes on right after the mask is the rest
    // of it ("[mask]-Tail4242"), what stands apart is not.
    // Rule 8 stops at "-" and "_", so those are what can go on.
    if (v.starts_with(nascosto)) {
        const std::string_view dopo = v.substr(nascosto.size());
        return dopo.empty() || !(diIdentificatore(dopo.front()) || dopo.front() == '-');
    }

    const char c = v.front();
    // A collection, a tag or placeholder, an alias or anchor, a template, the end of brackets.
    if (std::string_view("{[(<%*&)]}~").find(c) != std::string_view::npos) return true;
    // A variable ($x, ${X}, $(cmd), a script's $1 or $@) or an instance variable named for
    // the secret (@password).
    if (c == '$' && v.size() > 1 &&
        (inizioIdentificatore(v[1]) || cifra(v[1]) || std::string_view("{(@*#").find(v[1]) != std::string_view::npos))
        return true;
    // A negation (!0, !key, !!x.y): code where code stands, else what it negates says.
    if (c == '!') {
        const std::string_view negato = v.substr(std::min(v.find_first_not_of('!'), v.size()));
        if (negato.empty()) return false;
        return contesto != Contesto::riga || codice(negato, nome, contesto);
    }
    // A spread or an ellipsis; where code stands, a regular expression or a comment.
    const bool doveCodice = contesto != Contesto::riga || istruzione;
    if (v.starts_with("...") || (c == '/' && contesto != Contesto::riga)) return true;
    // In a setting's line, a regular expression only when it closes before its ";" (/re/g;).
    if (c == '/' && istruzione && v.find('/', 1) != std::string_view::npos) return true;
    // jQuery ($.trim(x), $('#id')), a Ruby symbol (:unprocessable_entity; in a setting's
    // line only one so written), an instance variable read (@parts[i], @config.token) or,
    // where code stands, any.
    if (c == '$' && v.size() > 1 && v[1] == '.') return true;
    if (v.starts_with("#{")) return true; // Ruby's interpolation
    // A quoted symbol (:"pool-#{id}"), a name in a namespace (\Closure::bind), Perl's
    // quoting and matching (qr/…/, qw(…), qq{…}).
    if (v.starts_with(":\"") || (c == '\\' && v.size() > 1 && inizioIdentificatore(v[1]))) return true;
    for (std::string_view q : quotePerl)
        if (v.size() > q.size() + 1 && v.starts_with(q) && std::string_view("/{(|!#[<").find(v[q.size()]) != std::string_view::npos)
            return true;
    if (c == ':' && v.size() > 1 && inizioIdentificatore(v[1]) &&
        (doveCodice || std::all_of(v.begin() + 1, v.end(), [](char x) { return piccola(x) || x == '_'; })))
        return true;
    if (c == '@' && v.size() > 1 && inizioIdentificatore(v[1])) {
        size_t k = 1;
        while (k < v.size() && diIdentificatore(v[k])) ++k;
        if (doveCodice || (k < v.size() && (v[k] == '[' || v[k] == '.' || v[k] == '('))) return true;
    }
    // A conditional or a block (if x then …, unless, case, begin).
    for (std::string_view parola : apronoBlocchi)
        if (v.starts_with(parola) && (parola.back() == ' ' || v.size() == parola.size())) return true;
    // A function (function (a) {, async (a) =>, void 0, func(, fn(), lambda.
    for (std::string_view parola : apronoFunzioni)
        if (v.starts_with(parola) &&
            (v.size() == parola.size() || std::string_view(" \t(*:").find(v[parola.size()]) != std::string_view::npos))
            return true;
    if (c == '@' && v.size() > 1 && (haParolaSegreta(v.substr(1)) || uguali(v.substr(1), ultimaParola(nome)))) return true;
    for (std::string_view ambiente : ambienti)
        if (v.starts_with(ambiente)) return true;
    for (std::string_view parola : apronoEspressioni) {
        if (!v.starts_with(parola)) continue;
        v.remove_prefix(parola.size());
        while (!v.empty() && bianco(v.front())) v.remove_prefix(1);
        if (v.empty() || !inizioIdentificatore(v.front())) return true;
    }

    // A number, or an identifier chain: attributes, calls, subscripts.
    size_t i = 0, segmenti = 0;
    bool chiamata = false, minuscoloDopo = false;
    i = numero(v);
    if (i == 0 && !inizioIdentificatore(c)) return false;
    const bool numerico = i > 0;
    while (!numerico && i < v.size()) {
        const size_t inizio = i;
        while (i < v.size() && diIdentificatore(v[i])) ++i;
        if (i == inizio) break;
        if (segmenti > 0 && (piccola(v[inizio]) || v[inizio] == '_')) minuscoloDopo = true;
        ++segmenti;
        while (i < v.size() && (v[i] == '(' || v[i] == '[')) {
            const size_t fine = chiusaParentesi(v, i);
            if (fine == std::string_view::npos) return true; // a call that goes on past the line
            chiamata = true;
            i = fine;
        }
        if (v.substr(i).starts_with("->") || v.substr(i).starts_with("::") || v.substr(i).starts_with("?.") ||
            v.substr(i).starts_with("&.")) {
            minuscoloDopo = true;
            i += 2;
        } else if (i < v.size() && v[i] == '.' && i + 1 < v.size() && inizioIdentificatore(v[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    const std::string_view catena = v.substr(0, i);
    std::string_view resto = v.substr(i);
    const bool dopoBianco = !resto.empty() && bianco(resto.front());
    while (!resto.empty() && bianco(resto.front())) resto.remove_prefix(1);
    // Where code stands, a statement followed by another or by a comment ("f(); // …", "0; i
    // < n; i++", the "\n" of code kept in a string); a call followed by its block or by "?>".
    if (contesto != Contesto::riga && resto.size() > 1 && resto[0] == ';' && (bianco(resto[1]) || resto[1] == '\\'))
        return true;
    if (chiamata && !resto.empty() && (resto.front() == '{' || resto.starts_with("?>"))) return true;
    // A composite literal or a block right after a name (selKey{v, 0}, qq{…}), a setter's
    // name (alias key= private_key=).
    if (!dopoBianco && !resto.empty() && (resto.front() == '{' || (resto == "=" && nomeDiCodice(catena)))) return true;
    // Where code stands, a number or a name compared, chosen by or assigned to (0<t.length,
    // P(e)?e.name:e, g=e.target). Not "-", "+" and the like: they join a password's words
    // (Shell-Pw-96).
    if (doveCodice && !resto.empty() && std::string_view("<>=?").find(resto.front()) != std::string_view::npos)
        return true;
    // A tuple, the end of an argument, a chain that goes on in the next line, an operator, a
    // tagged template or a text right after the name (helper("7.1.5")`…`): code goes on.
    // A "." before a digit goes on no chain (no attribute starts with one): "springPass.1"
    // is a password, but for a tuple's field where code stands (pair.0).
    if (!dopoBianco && resto.size() > 1 && resto[0] == '.' && cifra(resto[1])) return contesto != Contesto::riga;
    if (!resto.empty())
        return std::string_view(",)]}.\\\"'`").find(resto.front()) != std::string_view::npos || operatore(resto, dopoBianco);

    // Where code stands, a number is a constant; in a setting's line it may be a PIN.
    // A PIN or a password of digits has four or more, under a name that says so; any other
    // number is a constant (ERRORTOKEN = 58, SYS_ADD_KEY = 4280, 0x0100).
    if (numerico) {
        const auto p = parole(nome);
        const bool pin = !p.empty() && std::any_of(std::begin(paroleDiCifre), std::end(paroleDiCifre),
                                                   [&](std::string_view w) { return finisce(p.back(), w); });
        return contesto != Contesto::riga || istruzione || i < 4 || !pin ||
               !std::all_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), cifra);
    }
    if (chiamata) return true;
    if (segmenti > 1) return minuscoloDopo || !maiuscola(catena.front());
    // One word: a literal or type, the name's own variable, a variable named for a secret,
    // a type variable or short variable (T, KT, pw), the placeholder of "key=value". In a
    // setting's line a word named for a secret is a variable only when written as code
    // names are: "SuperSecret1", "Mail_Pass99" and "Mailpass99" are passwords.
    if (letteraleOTipo(catena) || uguali(catena, nome) || uguali(catena, ultimaParola(nome)) ||
        (haParolaSegreta(catena) && (contesto != Contesto::riga || nomeDiCodice(catena))) || catena.size() <= 2 ||
        una(segnaposto, [&](std::string_view w) { return uguali(catena, w); }))
        return true;
    // Where code stands, a word is a variable or a type; a statement's ";" says the same.
    return contesto != Contesto::riga || istruzione;
}

} // namespace velmora::Segreti::interno
