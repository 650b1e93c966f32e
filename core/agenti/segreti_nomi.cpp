#include "agenti/segreti_nomi.h"

#include "agenti/segreti.h"
#include "base/regex.h"

#include <algorithm>
#include <array>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

using Testo::Regex;

// Code is told within this many bytes of a value, and a name is looked for within this
// many bytes before its separator.
constexpr size_t guardati = 256;

char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool alfanumerico(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool diNome(char c) { return alfanumerico(c) || c == '_' || c == '.' || c == '-'; }
bool spazio(char c) { return c == ' ' || c == '\t'; }
bool giunto(char c) { return c == '_' || c == '.' || c == '-'; }

bool uguali(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return minuscola(x) == minuscola(y); });
}

// Whether `nome` ends with `fine`, letter case ignored; with `parte`, as a part of its own:
// the whole name, or after a character that is no letter or digit.
bool finisce(std::string_view nome, std::string_view fine, bool parte = false) {
    if (nome.size() < fine.size() || !uguali(nome.substr(nome.size() - fine.size()), fine)) return false;
    return !parte || nome.size() == fine.size() || !alfanumerico(nome[nome.size() - fine.size() - 1]);
}

size_t senzaBianchiInFondo(const std::string& t, size_t da, size_t a) {
    while (a > da && (spazio(t[a - 1]) || t[a - 1] == '\r')) --a;
    return a;
}

// "password" of "this.password", "db-password" or "DB_PASSWORD".
std::string_view ultimaParte(std::string_view nome) {
    const size_t p = nome.find_last_of("_.-");
    return p == std::string_view::npos ? nome : nome.substr(p + 1);
}

// Code that names where a secret comes from, or what kind of thing it is, and holds none.
bool codice(std::string_view v, std::string_view nome) {
    // A variable or reference ($x, ${X}, %env(X)%, {{ x }}, <%= x %>, a YAML alias), a list,
    // an object, a bracketed expression.
    if (std::string_view("${[(<%*").find(v.front()) != std::string_view::npos) return true;
    for (std::string_view ambiente : {"process.env", "import.meta.env", "os.environ", "ENV[", "ENV.fetch", "Deno.env"})
        if (v.starts_with(ambiente)) return true;
    // A call as the whole value: len(x), getenv("X"), $this->load(), new Cipher(k).
    static const Regex chiamata(
        R"((?:(?:await|new|yield)[ \t]+)?[A-Za-z_$][\w$.]*(?:(?:->|::)[A-Za-z_$][\w$]*)*\(.*\)[ \t]*[;,]?)");
    if (chiamata.intero(v)) return true;
    // One bare word: the name's own variable (password = password;), or a literal or type
    // (null, true, string).
    static const Regex parola(R"([A-Za-z_][A-Za-z0-9_]*[ \t]*[;,]?)");
    if (!parola.intero(v)) return false;
    const std::string_view p = v.substr(0, std::find_if(v.begin(), v.end(), [](char c) {
                                               return !alfanumerico(c) && c != '_';
                                           }) - v.begin());
    static constexpr std::array<std::string_view, 16> letterali = {
        "true",  "false",  "null", "none",    "nil",  "undefined", "string", "str",
        "bytes", "number", "int",  "integer", "bool", "boolean",   "any",    "object"};
    return uguali(p, nome) || uguali(p, ultimaParte(nome)) ||
           std::any_of(letterali.begin(), letterali.end(), [&](std::string_view l) { return uguali(p, l); });
}

// The value that starts at `v`, after the name `nome` and its separator; see valoriDeiNomi.
std::optional<Tratto> valore(const std::string& t, size_t v, std::string_view nome, bool tipizzato) {
    if (v >= t.size() || t[v] == '\n') return std::nullopt;
    const char q = t[v];
    if (q == '"' || q == '\'' || q == '`') {
        size_t p = v + 1;
        while (p < t.size() && t[p] != q && t[p] != '\n') ++p;
        if (p < t.size() && t[p] == q) {
            const std::string_view dentro(t.data() + v + 1, p - v - 1);
            if (dentro.empty() || dentro == nascosto) return std::nullopt;
            return Tratto{v + 1, p};
        }
        const size_t fine = senzaBianchiInFondo(t, v + 1, p);
        if (fine == v + 1) return std::nullopt;
        return Tratto{v + 1, fine};
    }

    // A value longer than code is told in is taken as written, to the end of its line.
    const size_t limite = std::min(t.size(), v + guardati + 1);
    size_t p = v;
    while (p < limite && t[p] != '\n') ++p;
    if (p == limite && p < t.size()) {
        while (p < t.size() && t[p] != '\n') ++p;
        return Tratto{v, senzaBianchiInFondo(t, v, p)};
    }
    const size_t fine = senzaBianchiInFondo(t, v, p);
    if (fine == v) return std::nullopt;
    const std::string_view scritto(t.data() + v, fine - v);
    // A typed declaration, "password: str = ...": its value follows the "=".
    static const Regex tipo(R"(^(?:str|string|String|bytes|SecretStr|Optional\[str\])(?:[ \t]*\|[ \t]*(?:None|null|undefined))?[ \t]*=(?![=>])[ \t]*)");
    if (!tipizzato)
        if (auto m = tipo.prima(scritto)) return valore(t, v + m->fine, nome, true);
    if (codice(scritto, nome)) return std::nullopt;
    return Tratto{v, fine};
}

} // namespace

bool nomeDiSegreto(std::string_view nome, bool inCodice) {
    for (std::string_view f : {"password", "passwd", "passphrase", "secret", "token"})
        if (finisce(nome, f)) return true;
    if (finisce(nome, "pass", true) || finisce(nome, "_auth", true)) return true;
    if (finisce(nome, "pwd") && nome.size() > 3 && giunto(nome[nome.size() - 4])) return true;
    if (inCodice && (finisce(nome, "key", true) || finisce(nome, "salt", true))) return true;
    if (!finisce(nome, "key")) return false;
    std::string_view prima = nome.substr(0, nome.size() - 3);
    if (!prima.empty() && giunto(prima.back())) prima.remove_suffix(1);
    for (std::string_view tipo :
         {"api", "private", "secret", "access", "auth", "client", "encryption", "signing", "master", "app"})
        if (finisce(prima, tipo)) return true;
    return false;
}

std::vector<Tratto> valoriDeiNomi(const std::string& t) {
    std::vector<Tratto> r;
    size_t i = 0;
    while ((i = t.find_first_of("=:", i)) != std::string::npos) {
        const size_t s = i;
        const char poi = s + 1 < t.size() ? t[s + 1] : '\0';
        const char prima = s > 0 ? t[s - 1] : '\0';
        i = s + 1;
        // "=", "=>", ":", ":="; never "==", "=~" or "::" (the second sign of "==" has no
        // name before it, and so is passed over below).
        if (t[s] == '=' ? poi == '=' || poi == '~' : poi == ':' || prima == ':') continue;
        size_t dopo = s + 1;
        if ((t[s] == '=' && poi == '>') || (t[s] == ':' && poi == '=')) ++dopo;

        const size_t limite = s > guardati ? s - guardati : 0;
        size_t fineNome = s;
        while (fineNome > limite && spazio(t[fineNome - 1])) --fineNome;
        size_t inizioNome = fineNome;
        while (inizioNome > limite && diNome(t[inizioNome - 1])) --inizioNome;
        const std::string_view nome(t.data() + inizioNome, fineNome - inizioNome);
        if (nome.empty() || !nomeDiSegreto(nome, false)) continue;

        size_t v = dopo;
        while (v < t.size() && spazio(t[v])) ++v;
        if (auto x = valore(t, v, nome, false)) {
            r.push_back(*x);
            i = x->second;
        } else {
            i = dopo;
        }
    }
    return r;
}

} // namespace velmora::Segreti::interno
