// The names of secrets, and what may stand after one: a written value, or code.

#include "segreti/segreti.h"
#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <array>

namespace velmora::Segreti::interno {

namespace {

bool inizioIdentificatore(char c) { return lettera(c) || c == '_'; }
// "$" goes on a name in JavaScript (module$x$y).
bool diIdentificatore(char c) { return inizioIdentificatore(c) || cifra(c) || c == '$'; }

bool finisce(std::string_view parola, std::string_view fine) {
    return parola.size() >= fine.size() && uguali(parola.substr(parola.size() - fine.size()), fine);
}

// Each word of a name in turn: runs of letters, split where a small letter turns capital
// ("dbPassword") and before the last capital of a run followed by a small letter ("APIKey").
template <class F> void perParole(std::string_view n, F f) {
    size_t i = 0;
    while (i < n.size()) {
        while (i < n.size() && !lettera(n[i])) ++i;
        const size_t inizio = i;
        while (i < n.size() && lettera(n[i])) {
            if (i > inizio && maiuscola(n[i]) &&
                (piccola(n[i - 1]) || (i + 1 < n.size() && piccola(n[i + 1]) && maiuscola(n[i - 1]))))
                break;
            ++i;
        }
        if (i > inizio) f(n.substr(inizio, i - inizio));
    }
}

std::string_view ultimaParola(std::string_view n) {
    std::string_view ultima;
    perParole(n, [&](std::string_view p) { ultima = p; });
    return ultima;
}

template <size_t N> bool una(const std::string_view (&lista)[N], auto vale) {
    return std::any_of(std::begin(lista), std::end(lista), vale);
}

bool parolaSegreta(std::string_view p) {
    if (una(paroleSegrete, [&](std::string_view w) { return uguali(p, w); })) return true;
    // Joined without a mark: dbpassword, authtoken, clientsecret, basicauth.
    if (una(paroleGiunte, [&](std::string_view w) { return finisce(p, w); })) return true;
    // pass and pwd joined to a word that says whose: dbpass, rootpwd, never bypass, compass
    // or oldpwd.
    for (std::string_view w : {"pass", "pwd"})
        if (finisce(p, w) && una(diChiPass, [&](std::string_view chi) { return finisce(p.substr(0, p.size() - w.size()), chi); }))
            return true;
    // A key only after a word that says which: apikey, authkey, never monkey.
    return finisce(p, "key") &&
           una(qualeChiave, [&](std::string_view quale) { return finisce(p.substr(0, p.size() - 3), quale); });
}

// Whether some word of the name is a secret's: a variable that holds a secret.
bool haParolaSegreta(std::string_view nome) {
    bool trovata = false;
    perParole(nome, [&](std::string_view p) { trovata = trovata || parolaSegreta(p); });
    return trovata;
}

// Words that stand for a literal or a type, never for a secret.
bool letteraleOTipo(std::string_view p) {
    static constexpr std::array<std::string_view, 22> parole = {
        "true",  "false", "null",   "none",   "nil",    "undefined", "str",   "string", "bytes", "number", "int",
        "integer", "bool", "boolean", "any",  "object", "char",      "float", "double", "void",  "unknown", "secretstr"};
    return std::any_of(parole.begin(), parole.end(), [&](std::string_view l) { return uguali(p, l); });
}

// Where code goes on after an identifier chain: an operator between blanks, or one of two
// characters ("||", "??", "->").
bool operatore(std::string_view resto, bool dopoBianco) {
    // Without a blank before, only with something after: "==" ending a Base64 text is padding.
    for (std::string_view op : {"||", "&&", "??", "==", "!=", "->", "<=", ">=", "**", "//", "<<", ">>"})
        if (resto.starts_with(op) && (dopoBianco || resto.size() > op.size())) return true;
    if (!dopoBianco || resto.empty()) return false;
    if (std::string_view("+-*/%|&^<>?:=").find(resto.front()) != std::string_view::npos) return true;
    for (std::string_view parola :
         {"if", "else", "or", "and", "not", "in", "is", "as", "for", "instanceof", "unless", "do", "then"})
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

bool nomeDiCodice(std::string_view w) {
    if (w.empty() || !std::all_of(w.begin(), w.end(), alfanumerico) || std::none_of(w.begin(), w.end(), lettera))
        return false;
    if (w.find('_') != std::string_view::npos) {
        // Each part in one letter case.
        for (size_t a = 0; a < w.size();) {
            const size_t b = std::min(w.find('_', a), w.size());
            const std::string_view p = w.substr(a, b - a);
            if (std::any_of(p.begin(), p.end(), maiuscola) && std::any_of(p.begin(), p.end(), piccola)) return false;
            a = b + 1;
        }
        return true;
    }
    return std::none_of(w.begin(), w.end(), cifra) && piccola(w.front()) && std::any_of(w.begin(), w.end(), maiuscola);
}

bool parolaSottoChiave(std::string_view nome, std::string_view valore) {
    const auto p = parole(nome);
    if (p.empty() || valore.empty()) return false;
    for (std::string_view w : paroleDiCifre)
        if (finisce(p.back(), w)) return false;
    // A pair of user and password goes under these too (auth=('bottega', '…')).
    for (std::string_view w : {"passphrase", "auth", "credential", "credentials"})
        if (finisce(p.back(), w)) return false;
    return std::all_of(valore.begin(), valore.end(), piccola) || nomeDiCodice(valore);
}

// Whether an unquoted value cannot be code: it ends with an operator or a mark
// ("hunter2.", "p.ssw,rd*%"), opens with a sign no expression opens with ("%Secret.99",
// ".hidden", "*Stella*" but not a YAML alias "*base"), or is words joined by "," with no
// blank ("abc,def").
bool nonCodice(std::string_view v) {
    if (v.empty()) return false;
    if (std::string_view(".%*+-/&|^!@#~=<>?\\").find(v.back()) != std::string_view::npos && v.size() > 1) return true;
    if (std::string_view("%.,^#~|").find(v.front()) != std::string_view::npos) return true;
    if (v.front() == '*' && v.size() > 1 && !std::all_of(v.begin() + 1, v.end(), alfanumerico)) return true;
    // Words and numbers joined by "," with no blank: a list written as a value.
    return v.find(',') != std::string_view::npos && v.front() != ',' && v.back() != ',' &&
           std::all_of(v.begin(), v.end(), [](char c) { return alfanumerico(c) || c == '.' || c == ','; });
}

bool uguali(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return minuscola(x) == minuscola(y); });
}

std::vector<std::string_view> parole(std::string_view nome) {
    std::vector<std::string_view> r;
    perParole(nome, [&](std::string_view p) { r.push_back(p); });
    return r;
}

size_t dopoBianchi(std::string_view t, size_t p) {
    while (p < t.size() && bianco(t[p])) ++p;
    return p;
}

size_t inizioTesto(std::string_view t, size_t riga) {
    if (riga < t.size() && (t[riga] == '+' || t[riga] == '-')) ++riga;
    return dopoBianchi(t, riga);
}

size_t senzaBianchiInFondo(std::string_view t, size_t da, size_t a) {
    while (a > da && (bianco(t[a - 1]) || t[a - 1] == '\r')) --a;
    return a;
}

std::string_view funzionePrima(std::string_view t, size_t a) {
    size_t e = a;
    while (e > 0 && bianco(t[e - 1])) --e;
    size_t s = e;
    while (s > 0 && e - s < 64 && alfanumerico(t[s - 1])) --s;
    return std::string_view(t).substr(s, e - s);
}

void aggiungi(std::vector<Tratto>& r, size_t a, size_t b) {
    if (b > a) r.emplace_back(a, b);
}

bool nomeDiSegreto(std::string_view nome, bool pwdSolo) {
    size_t parole = 0;
    std::string_view ultima;
    perParole(nome, [&](std::string_view p) {
        ++parole;
        ultima = p;
    });
    if (parole == 1 && uguali(ultima, "pwd")) return pwdSolo;
    return !ultima.empty() && parolaSegreta(ultima);
}

bool riferimento(std::string_view d) {
    while (!d.empty() && bianco(d.front())) d.remove_prefix(1);
    while (!d.empty() && bianco(d.back())) d.remove_suffix(1);
    if (d.size() < 2) return false;
    const auto identificatore = [](std::string_view s) {
        return !s.empty() && inizioIdentificatore(s.front()) && std::all_of(s.begin(), s.end(), diIdentificatore);
    };
    // $X, ${X}; a default after ":-" is a value, found apart.
    if (d.front() == '$' && !d.starts_with("${{")) {
        if (d.size() > 3 && d[1] == '{' && d.back() == '}') return identificatore(d.substr(2, d.size() - 3));
        return identificatore(d.substr(1));
    }
    const auto tra = [&](std::string_view a, std::string_view b) {
        return d.size() >= a.size() + b.size() && d.starts_with(a) && d.ends_with(b);
    };
    // A format's placeholder alone: %s, %1$s, %d.
    if (d.front() == '%' && d.size() <= 4 && std::string_view("sdifuxrb").find(d.back()) != std::string_view::npos &&
        std::all_of(d.begin() + 1, d.end() - 1, [](char x) { return cifra(x) || x == '$'; }))
        return true;
    return tra("{{", "}}") || tra("${{", "}}") || tra("%env(", ")%") || tra("<%", "%>") || tra("<?", "?>") ||
           tra("#{", "}") || tra("%(", ")s");
}

bool daCoprire(std::string_view dentro) {
    if (dentro.empty() || dentro == nascosto || riferimento(dentro)) return false;
    if (std::none_of(dentro.begin(), dentro.end(), [](char c) { return lettera(c) || cifra(c); })) return false;
    // A placeholder: a name in capitals (VALUE, YOUR_TOKEN_HERE), a word in brackets
    // (<password>, [REDACTED]), a literal, the word "value"; a version (1.302103); a path
    // (/tmp, ~/.ssh/id_rsa.pub, ./key.pem).
    std::string_view nudo = dentro;
    while (!nudo.empty() && std::string_view(":.,;").find(nudo.back()) != std::string_view::npos) nudo.remove_suffix(1);
    if (std::all_of(nudo.begin(), nudo.end(), [](char c) { return maiuscola(c) || c == '_'; })) return false;
    if (std::all_of(dentro.begin(), dentro.end(), [](char c) { return cifra(c) || c == '.'; }) &&
        dentro.find('.') != std::string_view::npos)
        return false;
    if ((dentro.starts_with('/') || dentro.starts_with("~/") || dentro.starts_with("./") || dentro.starts_with("../")) &&
        std::all_of(dentro.begin(), dentro.end(), [](char c) { return alfanumerico(c) || std::string_view("/.~-").find(c) != std::string_view::npos; }))
        return false;
    if (nudo.size() > 2 && ((nudo.front() == '<' && nudo.back() == '>') || (nudo.front() == '[' && nudo.back() == ']')))
        return false;
    if (letteraleOTipo(dentro) || uguali(dentro, "value") || uguali(dentro, "values")) return false;
    // An address without a password in it.
    const size_t schema = dentro.find("://");
    return schema == std::string_view::npos || schema == 0 || dentro.find('@', schema) != std::string_view::npos ||
           std::any_of(dentro.begin(), dentro.begin() + static_cast<std::ptrdiff_t>(schema), [](char c) { return !lettera(c); });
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

std::optional<Tratto> valoreA(const Letto& t, size_t p, std::string_view fine) {
    if (p >= t.size() || fineRiga(t[p])) return std::nullopt;
    if (t[p] == '"' || t[p] == '\'') {
        const size_t f = chiusura(t, p);
        if (f == std::string::npos) return std::nullopt;
        return Tratto{p + 1, f};
    }
    // Looked at as far as a value is told in: one that runs on goes to its line's end, so
    // that readers which meet a trigger at every few bytes of a long line do not each walk
    // it to the end.
    const auto dentro = [&](size_t f) { return f < t.size() && !fineRiga(t[f]) && fine.find(t[f]) == std::string_view::npos; };
    const size_t limite = p + guardati;
    size_t f = p;
    while (f < limite && dentro(f)) ++f;
    if (f == limite && dentro(f)) f = t.fineRiga(p);
    f = senzaBianchiInFondo(t, p, f);
    if (f == p) return std::nullopt;
    return Tratto{p, f};
}

bool codice(std::string_view v, std::string_view nome, Contesto contesto) {
    while (!v.empty() && bianco(v.back())) v.remove_suffix(1);
    // A statement's ";", or the "," of an argument or a member whose call or object began
    // on an earlier line: code, as inside brackets.
    const bool istruzione = !v.empty() && (v.back() == ';' || v.back() == ',');
    if (!v.empty() && (v.back() == ';' || v.back() == ',')) v.remove_suffix(1);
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
    for (std::string_view q : {"qr", "qw", "qq"})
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
    for (std::string_view parola : {"if ", "unless ", "case ", "begin", "while ", "for ", "foreach ", "until "})
        if (v.starts_with(parola) && (parola.back() == ' ' || v.size() == parola.size())) return true;
    // A function (function (a) {, async (a) =>, void 0, func(, fn(), lambda.
    for (std::string_view parola : {"function", "async", "void", "func", "fn", "lambda"})
        if (v.starts_with(parola) &&
            (v.size() == parola.size() || std::string_view(" \t(*:").find(v[parola.size()]) != std::string_view::npos))
            return true;
    if (c == '@' && v.size() > 1 && (haParolaSegreta(v.substr(1)) || uguali(v.substr(1), ultimaParola(nome)))) return true;
    for (std::string_view ambiente : {"process.env", "import.meta.env", "os.environ", "ENV[", "ENV.fetch", "Deno.env"})
        if (v.starts_with(ambiente)) return true;
    for (std::string_view parola : {"await ", "new ", "yield ", "typeof ", "not "}) {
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
        uguali(catena, "value") || uguali(catena, "values"))
        return true;
    // Where code stands, a word is a variable or a type; a statement's ";" says the same.
    return contesto != Contesto::riga || istruzione;
}

} // namespace velmora::Segreti::interno
