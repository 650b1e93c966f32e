// The values after the name of a secret and a separator, in the syntaxes projects use.

#include "segreti/segreti.h"
#include "segreti/interno.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

constexpr size_t npos = std::string::npos;

bool diNome(char c) { return alfanumerico(c) || c == '.' || c == '-' || c == '$' || c == '@'; }

// What is open at a place of its line: a quote, brackets. Read forward, once: a place
// asked for before the last one gets the state of the last one.
class Riga {
public:
    explicit Riga(const Letto& t) : t_(t) {}
    struct Stato {
        size_t inizio = 0; // the line's start
        char virgolette = 0;
        int profondita = 0;
    };
    const Stato& a(size_t p) {
        for (; cursore_ < p; ++cursore_) avanza(cursore_);
        return stato_;
    }
    // Goes on from `p` with the state as it is: past a value read apart.
    void salta(size_t p) {
        if (p <= cursore_) return;
        // The value's own quotes and brackets are not the line's; its line feeds are.
        for (; cursore_ < p; ++cursore_)
            if (t_[cursore_] == '\n') stato_ = {.inizio = cursore_ + 1};
        fuga_ = false;
    }

private:
    void avanza(size_t p) {
        const char c = t_[p];
        if (c == '\n') {
            stato_ = {.inizio = p + 1};
            fuga_ = false;
            return;
        }
        if (fuga_) {
            fuga_ = false;
            return;
        }
        if (stato_.virgolette) {
            if (c == '\\' && stato_.virgolette != '\'') fuga_ = true;
            else if (c == stato_.virgolette) stato_.virgolette = 0;
            return;
        }
        if (virgoletta(c)) {
            // An apostrophe inside a word ("don't") opens nothing.
            const bool parola = c == '\'' && p > 0 && lettera(t_[p - 1]) && p + 1 < t_.size() && lettera(t_[p + 1]);
            if (!parola) stato_.virgolette = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++stato_.profondita;
        } else if ((c == ')' || c == ']' || c == '}') && stato_.profondita > 0) {
            --stato_.profondita;
        }
    }
    const Letto& t_;
    size_t cursore_ = 0;
    Stato stato_;
    bool fuga_ = false;
};

struct Nome {
    size_t inizio = 0;      // where it starts, its opening quote or bracket included
    std::string_view testo; // without quotes, "$", "@" or the dashes of a flag
    bool quotato = false;   // "password": or ['password'] =
    bool flag = false;      // --password=
    bool attributo = false; // self.token =, $this->key =, @password =, $password =
};

// The name that ends (blanks aside) at `fine`.
std::optional<Nome> nomePrima(const Letto& t, size_t fine) {
    size_t e = fine;
    while (e > 0 && bianco(t[e - 1])) --e;
    if (e == 0) return std::nullopt;
    const size_t limite = e > guardati ? e - guardati : 0;
    Nome n;
    size_t chiusa = e - 1;
    bool sottoscritto = false;
    if (t[chiusa] == ']') {
        // A quoted subscript: $config['smtp_pass'], ENV["API_KEY"]; a pool's variable,
        // env[DB_PASSWORD], a setting.
        size_t q = chiusa;
        while (q > limite && bianco(t[q - 1])) --q;
        // An array declared with its text: char wifi_password[] = …, char key[33] = ….
        size_t a = q;
        while (a > limite && cifra(t[a - 1])) --a;
        if (a > limite && t[a - 1] == '[') {
            const size_t e = a - 1;
            size_t s = e;
            while (s > limite && alfanumerico(t[s - 1])) --s;
            if (s == e || cifra(t[s])) return std::nullopt;
            n.testo = std::string_view(t).substr(s, e - s);
            n.inizio = s;
            return n;
        }
        if (q > limite + 4 && t[q - 1] != '"' && t[q - 1] != '\'') {
            size_t a = q;
            while (a > limite && alfanumerico(t[a - 1])) --a;
            if (a < q && a >= limite + 4 && t[a - 1] == '[' && uguali(std::string_view(t).substr(a - 4, 3), "env")) {
                n.testo = std::string_view(t).substr(a, q - a);
                n.inizio = a - 4;
                return n;
            }
        }
        if (q == limite || (t[q - 1] != '"' && t[q - 1] != '\'')) return std::nullopt;
        chiusa = q - 1;
        sottoscritto = true;
    }
    if (virgoletta(t[chiusa])) {
        const char q = t[chiusa];
        size_t p = chiusa;
        while (p > limite && t[p - 1] != q && t[p - 1] != '\n') --p;
        if (p == limite || t[p - 1] != q) return std::nullopt;
        n.testo = std::string_view(t).substr(p, chiusa - p);
        n.inizio = p - 1;
        n.quotato = true;
        // data['password'] = …: an assignment in code.
        n.attributo = sottoscritto;
        if (sottoscritto) {
            size_t b = n.inizio;
            while (b > limite && bianco(t[b - 1])) --b;
            if (b == limite || t[b - 1] != '[') return std::nullopt;
            n.inizio = b - 1;
        }
        const bool somiglia = n.testo.size() <= 64 && std::all_of(n.testo.begin(), n.testo.end(), [](char c) {
                                  return diNome(c) || c == ':' || c == '/';
                              });
        if (n.testo.empty() || !somiglia) return std::nullopt;
        return n;
    }
    size_t s = e;
    for (;;) {
        while (s > limite && diNome(t[s - 1])) --s;
        // $this->password, $db->pass
        if (s >= limite + 2 && t[s - 1] == '>' && t[s - 2] == '-' && s < e) {
            n.attributo = true;
            s -= 2;
            continue;
        }
        break;
    }
    std::string_view nome = std::string_view(t).substr(s, e - s);
    n.inizio = s;
    if (nome.starts_with('$') || nome.starts_with('@')) n.attributo = true;
    // An attribute: self.token, this.key, and that of any other object (f()._key).
    if (nome.starts_with("self.") || nome.starts_with("this.") || nome.starts_with("cls.") || nome.starts_with('.'))
        n.attributo = true;
    while (!nome.empty() && (nome.front() == '$' || nome.front() == '@')) nome.remove_prefix(1);
    if (nome.starts_with('-')) n.flag = true;
    while (!nome.empty() && nome.front() == '-') nome.remove_prefix(1);
    if (std::none_of(nome.begin(), nome.end(), lettera)) return std::nullopt;
    n.testo = nome;
    return n;
}

// Go writes a declaration's type after its name (var dbPassword string = …, key []byte =
// …): when the word before the "=" is such a text's type, the name before it.
std::optional<Nome> nomePrimaDelTipo(const Letto& t, const Nome& tipo) {
    if (tipo.quotato || tipo.attributo || tipo.flag ||
        !(tipo.testo == "string" || tipo.testo == "byte" || tipo.testo == "rune"))
        return std::nullopt;
    size_t p = tipo.inizio;
    const size_t limite = p > guardati ? p - guardati : 0;
    while (p > limite && (t[p - 1] == '[' || t[p - 1] == ']' || t[p - 1] == '*' || cifra(t[p - 1]))) --p;
    size_t e = p;
    while (e > limite && bianco(t[e - 1])) --e;
    size_t s = e;
    while (s > limite && alfanumerico(t[s - 1])) --s;
    if (e == p || s == e || cifra(t[s])) return std::nullopt;
    Nome n;
    n.inizio = s;
    n.testo = std::string_view(t).substr(s, e - s);
    return n;
}

// The separator at s: where the name before it ends and where the value after it starts;
// nothing for "==", "=~", "!=", "<=", "+=", "::", "://" and the like.
struct Separatore {
    size_t fineNome, valore;
    char segno; // '=' or ':' (":=" and "=>" count as '=')
};
std::optional<Separatore> separatore(const Letto& t, size_t s) {
    const char poi = s + 1 < t.size() ? t[s + 1] : '\0';
    const char prima = s > 0 ? t[s - 1] : '\0';
    if (t[s] == '<') {
        // R's assignment, "name <- value"; never a comparison with a negative (i<-1).
        const char dopo = s + 2 < t.size() ? t[s + 2] : '\0';
        if (poi != '-' || !(bianco(prima) || alfanumerico(prima)) || !(bianco(dopo) || virgoletta(dopo)))
            return std::nullopt;
        return Separatore{s, s + 2, '='};
    }
    if (t[s] == ':') {
        if (poi == ':' || prima == ':' || (poi == '/' && s + 2 < t.size() && t[s + 2] == '/')) return std::nullopt;
        if (poi == '=') return Separatore{s, s + 2, '='};
        return Separatore{s, s + 1, ':'};
    }
    if (poi == '=' || poi == '~' || prima == '=' || prima == ':') return std::nullopt;
    if (poi == '>') return Separatore{s, s + 2, '='};
    if (prima == '|' || prima == '?') {
        // "||=", "??=", "?="
        size_t f = s - 1;
        if (f > 0 && t[f - 1] == prima) --f;
        return Separatore{f, s + 1, '='};
    }
    if (std::string_view("!<>+-*/%&^~.").find(prima) != std::string_view::npos && prima != '\0') return std::nullopt;
    return Separatore{s, s + 1, '='};
}

// The line holds nothing before the name but blanks, a difference's mark, a YAML list
// dash or a shell word that declares a variable: the name's own setting line.
bool nomeInTesta(const Letto& t, size_t riga, size_t nome) {
    if (nome - riga > guardati) return false;
    size_t p = riga;
    if (p < nome && (t[p] == '+' || t[p] == '-')) ++p;
    p = dopoBianchi(t, p);
    if (p + 1 < nome && t[p] == '-' && bianco(t[p + 1])) p = dopoBianchi(t, p + 1);
    for (std::string_view parola : {"export", "set", "setenv", "ENV", "declare", "local", "readonly"}) {
        const std::string_view resto = std::string_view(t).substr(p, nome - p);
        if (resto.starts_with(parola) && resto.size() > parola.size() && bianco(resto[parola.size()])) {
            p = dopoBianchi(t, p + parola.size());
            break;
        }
    }
    return p == nome;
}

// The value at v is followed on its line by a command's flag (" -h", " --host"): the
// shell's environment prefix, not a setting with blanks in its value.
bool comandoDopo(const Letto& t, size_t v) {
    const size_t limite = std::min(t.size(), v + guardati);
    size_t p = v;
    while (p < limite && !bianco(t[p]) && t[p] != '\n') ++p;
    for (; p + 2 < limite && t[p] != '\n'; ++p)
        if (bianco(t[p]) && t[p + 1] == '-' && (lettera(t[p + 2]) || t[p + 2] == '-')) return true;
    return false;
}

// A word before the name that makes it a declaration in code: const token = …
bool dichiarato(const Letto& t, size_t riga, size_t nome) {
    riga = std::max(riga, nome > guardati ? nome - guardati : 0);
    size_t e = nome;
    while (e > riga && bianco(t[e - 1])) --e;
    size_t s = e;
    while (s > riga && lettera(t[s - 1])) --s;
    const std::string_view parola = std::string_view(t).substr(s, e - s);
    for (std::string_view p : {"const", "let", "var", "val", "final", "static", "private", "public", "protected", "String"})
        if (parola == p) return true;
    return false;
}

// The line, up to the name, is a docstring's field: ":param", ":param str", ":type".
bool descritto(const Letto& t, size_t riga, size_t nome) {
    const size_t p = inizioTesto(t, riga);
    if (p >= nome || t[p] != ':') return false;
    for (std::string_view campo : {":param ", ":parameter ", ":arg ", ":argument ", ":key ", ":keyword ", ":type ",
                                   ":var ", ":ivar ", ":cvar "})
        if (t.compare(p, campo.size(), campo) == 0) return true;
    return false;
}

struct Lettura {
    const Letto& t;
    std::vector<Tratto>& r;
    std::string_view nome = {}; // of the value being read
};

// Where an unquoted value ends.
enum class Fine {
    riga,       // at the line's end, a comment after a blank aside
    parola,     // at a blank: a shell word, a flag's value
    parametro,  // a URL query parameter: at "&", "#", a blank, a quote or a bracket
    argomento,  // inside brackets: at a "," or a closing bracket of its own level
    racchiuso,  // inside a quoted text ("Password=…;", "-e DB_PASSWORD=…"): at a blank or a quote
};

// What follows a closing quote makes the quoted text part of an expression ("…" % x,
// '-'.join(…), "…" + y, '…' if x else …), which is code; a conversion of the text
// ('…'.encode()) is not.
bool continua(const Letto& t, size_t dopo) {
    const size_t p = dopoBianchi(t, dopo);
    if (p >= t.size()) return false;
    const std::string_view resto = std::string_view(t).substr(p, 16);
    if (resto.front() == '.') {
        for (std::string_view c : {".encode(", ".getBytes(", ".toCharArray(", ".as_bytes(", ".to_string(", ".to_owned(",
                                   ".into(", ".freeze"})
            if (resto.starts_with(c)) return false;
        return true;
    }
    if (std::string_view("+%*[").find(resto.front()) != std::string_view::npos) return true;
    for (std::string_view parola : {"if ", "or ", "and ", "==", "!=", "? "})
        if (resto.starts_with(parola)) return true;
    return false;
}

// Whether the quoted text at q is followed, in the same object, by a "value" member
// (comments aside).
bool descrittore(const Letto& t, size_t q) {
    const size_t f = chiusura(t, q);
    if (f == npos) return false;
    const size_t limite = std::min(t.size(), f + 16 * guardati);
    size_t p = f + 1;
    while (p < limite) {
        if (bianco(t[p]) || fineRiga(t[p]) || t[p] == ',')
            ++p;
        else if (t.compare(p, 2, "/*") == 0)
            p = std::min(t.find("*/", p + 2), limite - 2) + 2;
        else if (t.compare(p, 2, "//") == 0)
            p = fineDellaRiga(t, p);
        else
            break;
    }
    if (t.compare(p, 5, "value") != 0) return false;
    p = dopoBianchi(t, p + 5);
    return p < t.size() && t[p] == ':';
}

// A Python, bytes or raw prefix before a quote: b'…', r"…", rb'…'; C#'s verbatim @"…".
size_t dopoPrefisso(const Letto& t, size_t v) {
    size_t p = v;
    while (p < t.size() && p - v < 2 && std::string_view("bBrRuUfF@").find(t[p]) != std::string_view::npos) ++p;
    return p > v && p < t.size() && (t[p] == '"' || t[p] == '\'') ? p : v;
}

// Whether a name of the list of names that ends with the "," at `virgola` is a secret's:
// "password" of "password, user = …".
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

// The values of a list (a, b = "…", f(x)): each that is a quoted text, whole, masked; the
// place after the list.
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
                const size_t f = chiusura(t, e);
                if (f == npos) return e;
                e = f;
            } else if (t[e] == '(' || t[e] == '[' || t[e] == '{') {
                ++profondita;
            } else if (t[e] == ')' || t[e] == ']' || t[e] == '}') {
                --profondita;
            }
        }
        if (virgoletta(t[q])) {
            const size_t f = chiusura(t, q);
            if (f != npos && senzaBianchiInFondo(t, f + 1, e) == f + 1 &&
                daCoprire(std::string_view(t).substr(q + 1, f - q - 1)))
                aggiungi(l.r, q + 1, f);
        }
        if (e >= limite || t[e] != ',') return e;
        p = dopoBianchi(t, e + 1);
    }
    return p;
}

// A value quoted with escaped quotes inside a quoted text ("PASSWORD=\"…\" node app"), at
// v (its backslash): its inside masked, the place after it; npos when it closes on no
// escaped quote of its line.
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

// The quoted value at q (its opening quote); the place after it. A triple quote runs to
// its closing one; a quote left open, to the end of its line or of the quoted text that it
// stands in (`racchiuso`). A text that interpolates code (f"{prefix}/{key}", `${base}/x`)
// is code.
size_t quotato(Lettura& l, size_t q, bool formato = false, char racchiuso = 0) {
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
    const size_t fine = chiusura(t, q);
    if (fine == npos) {
        size_t e = fineDellaRiga(t, q);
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

// A YAML block or folded value ("password: |", "key: >-"): the lines after the key's,
// indented deeper, each masked after its indentation. The place after the block.
size_t blocco(Lettura& l, size_t colonnaNome, size_t v) {
    const Letto& t = l.t;
    size_t p = v + 1;
    while (p < t.size() && (t[p] == '-' || t[p] == '+' || cifra(t[p]))) ++p;
    p = dopoBianchi(t, p);
    if (p < t.size() && !fineRiga(t[p]) && t[p] != '#') return npos;
    size_t riga = fineDellaRiga(t, p);
    size_t dopo = riga;
    while (riga < t.size()) {
        const size_t inizio = riga + 1, fine = fineDellaRiga(t, inizio);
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

// The string values inside the object that opens at `a` whose keys name a host, a URL or a
// path ("bearer": {"repo.example.org": "…"}); keys stay, and so do the members of a
// description ("Token": {"type": "string"}), whose keys are words. Only its own members:
// reading each nested object from each opening to the end would cost its depth times over.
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
            const size_t f = chiusura(t, p);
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

// A tuple or a list of quoted texts only, on one line (auth=('user', '…'),
// "passwords": ["…", "…"]): each text masked, and the place after it; npos when an item is
// anything else, code.
size_t letterali(Lettura& l, size_t a) {
    const Letto& t = l.t;
    const char chiusa = t[a] == '(' ? ')' : ']';
    std::vector<Tratto> testi;
    size_t p = dopoBianchi(t, a + 1);
    while (p < t.size() && (t[p] == '"' || t[p] == '\'')) {
        const size_t f = chiusura(t, p);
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

// A conversion of a quoted text: []byte("…"), Buffer.from('…'), SecretStr("…"), b"…".
// The place of the text's opening quote, or npos.
size_t conversione(const Letto& t, size_t v) {
    for (std::string_view f : {"[]byte(", "[]rune(", "Buffer.from(", "SecretStr(", "SecretBytes(", "bytes(",
                               "bytearray(", "String(", "new String(", "str(", "Some(", "String::from("}) {
        if (t.compare(v, f.size(), f) != 0) continue;
        const size_t q = dopoBianchi(t, v + f.size());
        return q < t.size() && (t[q] == '"' || t[q] == '\'' || t[q] == '`') ? q : npos;
    }
    return npos;
}

// A typed declaration's type before its "=": "str = …", "Optional[str] = …",
// "str | None = …", and as Rust and C write theirs, "&'static str = …", "Option<&str> =
// …", "*const c_char = …", "std::string = …". The place after the "=", or npos.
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
            for (std::string_view w : {"mut ", "const "})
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
                const size_t f = chiusura(t, p);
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

} // namespace

namespace {

// Where a name's value stands, which says where an unquoted one ends and what it may be.
struct Dove {
    Fine come = Fine::riga;
    Contesto contesto = Contesto::riga;
    char racchiuso = 0;       // the quote of the text the name stands in
    bool connessione = false; // a connection string's member
    bool impostazione = false; // the name opens a line that is no comment: a setting's
    bool commento = false;     // the line is a comment
    bool ambiente = false;     // NAME=value: an environment's or a shell's variable
};

// Whether the line's text (from `p`) opens with a comment's mark.
bool commento(const Letto& t, size_t p) {
    for (std::string_view m : {"//", "#", "*", "/*", "--", ";", "<!--", "%"})
        if (t.compare(p, m.size(), m) == 0) return true;
    return false;
}

// The name `n` before the separator at s, its value at v; `riga` is where its line starts
// (or as far back as a reader looks), `segnoPrima` the character before the name, blanks
// aside.
Dove dove(const Letto& t, size_t s, const Separatore& sep, const Nome& n, const Riga::Stato& st, size_t riga,
          size_t primaDelNome, size_t v) {
    const char segnoPrima = primaDelNome > riga ? t[primaDelNome - 1] : '\n';
    Dove d;
    d.racchiuso = st.virgolette;
    // "Server=db;Password=…;", "Pwd=…;Uid=sa": values may hold blanks, up to the next ";".
    d.connessione = sep.segno == '=' && (segnoPrima == ';' || segnoPrima == '"' || segnoPrima == '\'');
    const bool inTesta = nomeInTesta(t, riga, n.inizio);
    d.commento = riga == st.inizio && commento(t, inizioTesto(t, riga));
    // NAME=value with no blank around the "=", inside a line or before a command with
    // flags: a shell word (docker run -e DB_PASSWORD=… img, PGPASSWORD=… psql -h db); and
    // name:value inside a line, a command's argument (openssl … -passin pass:… -out x).
    const bool attaccato = sep.valore == s + 1 && v == s + 1 && s > 0 && !bianco(t[s - 1]);
    const bool dentroRiga = !inTesta && primaDelNome < n.inizio;
    const bool parolaShell = attaccato && ((t[s] == '=' && (dentroRiga || (inTesta && comandoDopo(t, v)))) ||
                                           (t[s] == ':' && dentroRiga));
    if (sep.segno == '=' && (segnoPrima == '?' || segnoPrima == '&') && primaDelNome == n.inizio)
        d.come = Fine::parametro;
    else if (d.racchiuso)
        d.come = Fine::racchiuso;
    else if (st.profondita > 0)
        d.come = Fine::argomento;
    else if ((sep.segno == '=' && n.flag) || parolaShell)
        d.come = Fine::parola;

    // Code: an attribute, a declaration, Go's ":=", or an indented "name = value" with
    // blanks around the "=", as in a function's body (settings files are not indented),
    // unless the value has digits ("  SECRET_KEY = 8f3kq2vL0x").
    const bool rientrato = riga < t.size() && bianco(t[riga]) && st.inizio == riga;
    const bool spaziato = t[s] == '=' && sep.valore == s + 1 && s > 0 && bianco(t[s - 1]) && v > s + 1;
    // An indented line after one that opened brackets or ended with a ",": a member or an
    // argument of code that goes on from the line before (key: index, in compiled JSX).
    size_t prima = riga;
    while (prima > 0 && riga - prima < guardati && (bianco(t[prima - 1]) || fineRiga(t[prima - 1]))) --prima;
    const bool seguito = rientrato && prima > 0 && prima < riga && std::string_view("{([,").find(t[prima - 1]) != npos;
    if (d.come == Fine::argomento || (seguito && d.come == Fine::riga)) {
        d.contesto = Contesto::argomenti;
    } else if (n.attributo || dichiarato(t, riga, n.inizio) || t.compare(sep.fineNome, 2, ":=") == 0 ||
               sep.fineNome < s || t[s] == '<') {
        // An attribute, a declaration, Go's ":=", R's "<-", or a separator of code ("||=",
        // "??=").
        d.contesto = Contesto::codice;
    } else if (rientrato && spaziato) {
        size_t p = v;
        while (p < t.size() && p - v < guardati && !fineRiga(t[p]) && !cifra(t[p])) ++p;
        if (p == t.size() || fineRiga(t[p]) || p - v == guardati) d.contesto = Contesto::codice;
    }
    d.impostazione = inTesta && !d.commento && d.contesto == Contesto::riga;
    // A variable's name in capitals and its "=" with no blank around: the value is text as
    // written, never code (IRC_PASS=irc_pass), but for a reference ($X, ${X}, $(cmd)).
    d.ambiente = d.impostazione && t[s] == '=' && v == s + 1 && s > n.inizio && !bianco(t[s - 1]) &&
                 std::all_of(t.begin() + static_cast<std::ptrdiff_t>(n.inizio), t.begin() + static_cast<std::ptrdiff_t>(s),
                             [](char c) { return maiuscola(c) || cifra(c) || c == '_'; });
    return d;
}

// The blanks that indent the line that starts at `riga`, after a difference's mark.
size_t rientro(const Letto& t, size_t riga) {
    size_t p = riga;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    return dopoBianchi(t, p) - p;
}

// The value on the line after a setting's name that ends its own line (at `fine`), indented
// deeper, as YAML and INI continue a value ("password:\n  hunter2"): that line's text,
// unless it opens a mapping, a list, a block or a comment of its own ("password:\n
// min: 8").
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

// An unquoted value at v after the name `nome`: masked unless it is code. The place to go
// on from, and whether the value was read apart (masked) rather than as code, in which a
// name of its own may stand.
std::pair<size_t, bool> senzaVirgolette(Lettura& l, size_t v, const Separatore& sep, std::string_view nome, const Dove& d) {
    const Letto& t = l.t;
    size_t fine = fineValore(t, v, d.come, d.racchiuso, d.connessione);
    // Longer than code is told in: taken as written to the end of its line, unless its
    // start is plainly code.
    if (fine == npos) {
        if (codice(std::string_view(t).substr(v, guardati), nome, d.contesto)) return {v, false};
        const size_t e = senzaBianchiInFondo(t, v, fineDellaRiga(t, v));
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

} // namespace

std::vector<Tratto> valoriDeiNomi(const Letto& t) {
    std::vector<Tratto> r;
    Lettura l{t, r};
    Riga stato(t);
    size_t i = 0;
    while ((i = t.find_first_of("=:<", i)) != npos) {
        const size_t s = i;
        i = s + 1;
        const auto sep = separatore(t, s);
        if (!sep) {
            // The second sign of "==" or "::" is no separator either.
            if (s + 1 < t.size() && (t[s + 1] == '=' || t[s + 1] == ':')) i = s + 2;
            continue;
        }
        auto nome = nomePrima(t, sep->fineNome);
        if (!nome) continue;
        if (t[s] == '=' && !nomeDiSegreto(nome->testo))
            if (auto n = nomePrimaDelTipo(t, *nome)) nome = n;
        l.nome = nome->testo;
        const Riga::Stato st = stato.a(nome->inizio);
        const size_t riga = std::max(st.inizio, nome->inizio > guardati ? nome->inizio - guardati : 0);
        size_t primaDelNome = nome->inizio;
        while (primaDelNome > riga && bianco(t[primaDelNome - 1])) --primaDelNome;
        const char segnoPrima = primaDelNome > riga ? t[primaDelNome - 1] : '\n';
        // Several names assigned together (user, password = "…", "…"): which value is
        // whose is not told, so every quoted one goes when one name is a secret's.
        // When none of the values is a quoted text, the name is read alone: a list in prose
        // ("born from the template, DB_PASSWORD=…") or one secret name assigned code.
        if (t[s] == '=' && sep->valore == s + 1 && !st.virgolette && st.profondita == 0 && segnoPrima == ',') {
            if (!nomeDiSegreto(nome->testo) && !segretoNellaTupla(t, riga, primaDelNome - 1)) continue;
            const size_t prima = r.size();
            const size_t dopo = letteraliDellaRiga(l, dopoBianchi(t, sep->valore));
            if (r.size() > prima || !nomeDiSegreto(nome->testo)) {
                i = dopo;
                stato.salta(i);
                continue;
            }
        }
        // A name inside a URN or a path (urn:ietf:wg:oauth:2.0:oob), a URL's user
        // (https://oauth2:…@host, rule 9's), a module's object (app.auth:AuthFlags), or one
        // that a docstring describes (":param password: the password to use").
        if (sep->segno == ':' && nome->inizio > 0 && (t[nome->inizio - 1] == ':' || t[nome->inizio - 1] == '/'))
            continue;
        if (sep->segno == ':' && sep->valore == s + 1 && s + 1 < t.size() && !bianco(t[s + 1]) &&
            nome->testo.find('.') != std::string_view::npos && !nome->quotato)
            continue;
        if (sep->segno == ':' && descritto(t, riga, nome->inizio)) continue;
        // "Pwd" alone only in a connection string (see dove()); a URL's signature
        // (?X-Amz-Signature=…, &Signature=…) is a secret too.
        const bool parametro = sep->segno == '=' && (segnoPrima == '?' || segnoPrima == '&') && primaDelNome == nome->inizio;
        const auto firma = [&] {
            const auto p = parole(nome->testo);
            return !p.empty() && uguali(p.back(), "signature");
        };
        if (!nomeDiSegreto(nome->testo, sep->segno == '=' && std::string_view(";\"'").find(segnoPrima) != std::string_view::npos) &&
            !(parametro && firma()))
            continue;
        size_t v = dopoBianchi(t, sep->valore);
        Dove d = dove(t, s, *sep, *nome, st, riga, primaDelNome, v);
        // A replacement field's format, as in f"{token:02x}".
        if (segnoPrima == '{' && sep->segno == ':' && sep->valore < t.size() && !bianco(t[sep->valore])) continue;
        if (v < t.size() && fineRiga(t[v]) && d.impostazione && !d.racchiuso) {
            if (const auto x = valoreSotto(t, riga, v)) aggiungi(r, x->first, x->second);
            continue;
        }
        if (v >= t.size() || fineRiga(t[v]) || (d.racchiuso && t[v] == d.racchiuso)) continue;

        // "password: str = …", "key: Optional[bytes] = None": the value follows the type.
        if (sep->segno == ':')
            if (const size_t w = dopoIlTipo(t, v, std::min(t.size(), v + guardati)); w != npos) {
                v = w;
                if (d.contesto == Contesto::riga) d.contesto = Contesto::codice;
                if (v >= t.size() || fineRiga(t[v])) continue;
            }

        size_t dopo = npos;
        const char c = t[v];
        const bool diEscape = c == '\\' && v + 2 < t.size() && virgoletta(t[v + 1]);
        // An escaped quote that the code's own text closes right after (" $key=\"" . $v): the
        // value is built in code.
        if (diEscape && virgoletta(t[v + 2])) continue;
        if (const size_t f = diEscape ? escapato(l, v) : npos; f != npos) {
            dopo = f;
        } else if (sep->segno == ':' && (c == '|' || c == '>')) {
            dopo = blocco(l, nome->inizio - riga, v);
            if (dopo == npos) continue;
        } else if (const size_t q = dopoPrefisso(t, v); virgoletta(t[q])) {
            // Babel's descriptor of a method, {key: "name", value: function …}: a name.
            if (uguali(nome->testo, "key") && descrittore(t, q)) continue;
            dopo = quotato(l, q, std::string_view(t).substr(v, q - v).find_first_of("fF") != std::string_view::npos,
                           d.racchiuso);
        } else if (c == '{' && nome->quotato && sep->segno == ':') {
            // Its own members are read too, as any others ("auth": {"pass": "…"}).
            oggetto(l, v);
            dopo = v;
        } else if (const size_t f = (c == '(' || c == '[') ? letterali(l, v) : npos; f != npos) {
            dopo = f;
        } else if (const size_t q = conversione(t, v); q != npos) {
            dopo = quotato(l, q);
        } else {
            const auto [oltre, letto] = senzaVirgolette(l, v, *sep, nome->testo, d);
            if (!letto) {
                i = oltre;
                continue;
            }
            dopo = oltre;
        }
        stato.salta(dopo);
        i = std::max(i, dopo);
    }
    return r;
}

std::vector<Tratto> uniti(std::vector<Tratto> tratti) {
    std::sort(tratti.begin(), tratti.end());
    std::vector<Tratto> r;
    for (const auto& x : tratti) {
        if (!r.empty() && x.first <= r.back().second)
            r.back().second = std::max(r.back().second, x.second);
        else
            r.push_back(x);
    }
    return r;
}

std::vector<Tratto> valoriSegreti(const Letto& t) {
    std::vector<Tratto> tutti = valoriDeiNomi(t);
    for (auto&& altri : {valoriPredefiniti(t), valoriXml(t), valoriDeiComandi(t), valoriDelleDirettive(t),
                          valoriAccanto(t), valoriPerPosizione(t)})
        tutti.insert(tutti.end(), altri.begin(), altri.end());
    return uniti(std::move(tutti));
}

} // namespace velmora::Segreti::interno
