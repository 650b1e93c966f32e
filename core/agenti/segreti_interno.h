#pragma once
// Inside the masking. After the eight first rules (patterns), the values that stand where
// a name says they are secret are found by hand-written readers of the common syntaxes:
// telling a written value from code that only names where the secret comes from takes
// more than a pattern, and a name is looked for behind each separator in plain code, far
// cheaper than a pattern that ignores letter case tried at every character. Each reader is
// linear in the text: what it looks at behind or ahead of a place is bounded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Segreti::interno {

// A stretch [first, second) of a text.
using Tratto = std::pair<size_t, size_t>;

inline bool lettera(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool cifra(char c) { return c >= '0' && c <= '9'; }
// A character of a word in code: a letter, a digit or "_".
inline bool alfanumerico(char c) { return lettera(c) || cifra(c) || c == '_'; }
inline bool bianco(char c) { return c == ' ' || c == '\t'; }
inline bool fineRiga(char c) { return c == '\n' || c == '\r'; }
inline bool virgoletta(char c) { return c == '"' || c == '\'' || c == '`'; }
inline char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text of a stretch.
inline std::string_view pezzo(const std::string& t, Tratto x) {
    return std::string_view(t).substr(x.first, x.second - x.first);
}

// Where the line of place p starts: after the last line feed at or before p, or at 0.
size_t inizioDellaRiga(const std::string& t, size_t p);
// Where the line of place p ends: its line feed, or the text's end.
size_t fineDellaRiga(const std::string& t, size_t p);
// The first place at or after p that is no blank; the end of [da, a) without its blanks.
size_t dopoBianchi(const std::string& t, size_t p);
size_t senzaBianchiInFondo(const std::string& t, size_t da, size_t a);
// Where the text of the line that starts at `riga` starts: after a difference's mark ("+",
// "-") and the blanks that follow.
size_t inizioTesto(const std::string& t, size_t riga);
// The name of the function that the "(" at a calls (blanks before it aside): "getenv" in
// "getenv ('X')", "connect" in "mysqli.connect(".
std::string_view funzionePrima(const std::string& t, size_t a);
// The stretch [a, b) added when it is not empty.
void aggiungi(std::vector<Tratto>& r, size_t a, size_t b);

// How far a reader looks behind or ahead of a place for a name, a value or a tag.
inline constexpr size_t guardati = 256;

// Whether a name (of a setting, a variable, a key, a flag, an element) is a secret's: its
// last word, in any letter case, is one of password, passwd, pass, pwd, passphrase, secret,
// token, key, api, credential(s), auth, oauth, bearer, salt or sig, or one of these joined
// to the word before without a mark (dbpassword, authtoken; for key, only after a word
// that says which key: apikey, authkey, privatekey; for pass and pwd, after one that says
// whose: dbpass, rootpwd). Words are split at "_", "-", ".",
// blanks and changes of letter case: "DB_PASSWORD", "smtpPass", "jwtKey", "X-Api-Key",
// "PRIVATE-TOKEN", never "bypass", "monkey", "max_tokens" or "password_confirmation".
// "PWD" alone is the shell's working folder; `pwdSolo` counts it too (in a connection
// string).
bool nomeDiSegreto(std::string_view nome, bool pwdSolo = false);
// The words of a name, as nomeDiSegreto splits it.
std::vector<std::string_view> parole(std::string_view nome);
// Whether two words are the same, letter case aside.
bool uguali(std::string_view a, std::string_view b);

// Where a value stands, which says what it may be.
enum class Contesto {
    riga,      // a setting of its own line: .env, INI, YAML, TOML, properties
    codice,    // code: an attribute, a typed or keyword-led declaration
    argomenti, // inside the brackets of a call, a list or an object
};
// Whether an unquoted value (blanks trimmed) after the secret name `nome` is code that
// only names where the secret comes from, or what kind of thing it is: a reference, a
// call, an attribute, a subscript, an expression, a type, a literal such as null, the
// name's own variable, a variable named for a secret.
bool codice(std::string_view valore, std::string_view nome, Contesto contesto);
// Whether a quoted text only refers to a value kept elsewhere: "${DB_PASSWORD}", "$PW",
// "{{ .Values.password }}", "${{ secrets.TOKEN }}", "%env(SECRET)%", "<%= ENV['X'] %>",
// "<?php echo esc_attr($pw); ?>".
bool riferimento(std::string_view dentro);
// Whether a text in a secret's place is to be masked: not empty, not masked already, not
// a reference.
bool daCoprire(std::string_view dentro);
// Whether the inside of a text quoted with `virgoletta` is code: it interpolates
// (`${base}/x`, "#{key}", "{$row['pw']}", "CAST($alias.key AS BINARY)") or it is the code
// between two texts, read as one ("' + data.secret + '", "' ) . '").
bool codiceTraVirgolette(char virgoletta, std::string_view dentro);

// The end of the quoted text whose opening quote is at `apertura`: the index of its
// closing quote on the same line (a quote after a backslash does not close it), or npos.
size_t chiusura(const std::string& t, size_t apertura);
// The value at p: inside its quotes when quoted ("…" or '…', closed on its line), else up
// to the line's end or the first of `fine`, blanks at its end aside; none when empty.
std::optional<Tratto> valoreA(const std::string& t, size_t p, std::string_view fine);

// The stretches to mask that each reader finds, in text order:
// values after a secret's name and a separator ("=", ":", ":=", "=>", "||="): .env, INI,
// YAML (block and folded values too), TOML, JSON and code, connection-string members, URL
// query parameters, flags written with "=";
std::vector<Tratto> valoriDeiNomi(const std::string& t);
// quoted defaults after a secret's name: env('DB_PASSWORD', '…'), process.env.X || '…',
// ${DB_PASSWORD:-…};
std::vector<Tratto> valoriPredefiniti(const std::string& t);
// the text of XML elements named for a secret (<password>…</password>), of those whose
// key or name attribute names one (<add key="SmtpPassword" value="…"/>), and of the
// value that follows a property-list key (<key>Password</key><string>…</string>);
std::vector<Tratto> valoriXml(const std::string& t);
// the passwords of command lines: "curl -u user:…", "mysql -p…", "sshpass -p …",
// "--password …".
std::vector<Tratto> valoriDeiComandi(const std::string& t);
// the quoted texts given by position to calls known to take a secret there
// (mysqli_connect('host', 'user', '…'), jwt.sign(payload, '…'));
std::vector<Tratto> valoriPerPosizione(const std::string& t);
// the values beside a name that names a secret (- name: DB_PASSWORD / value: …,
// {"name": "DB_PASSWORD", "value": "…"});
std::vector<Tratto> valoriAccanto(const std::string& t);
// the values of directives (SetEnv DB_PASSWORD …, proxy_set_header Authorization "Basic
// …") and SQL's passwords (IDENTIFIED BY '…', PASSWORD '…');
std::vector<Tratto> valoriDelleDirettive(const std::string& t);
// All of them, sorted, overlapping stretches joined.
std::vector<Tratto> valoriSegreti(const std::string& t);
// The stretches sorted, those that overlap or touch joined.
std::vector<Tratto> uniti(std::vector<Tratto> tratti);

// Places of a text carried through the replacements that mask it: where a cut falls
// (copriFinoA), and stretches found in an earlier version of the text, still to be masked.
// A cut inside a replaced stretch moves past its replacement, so that a secret that the cut
// crosses is masked whole; the start and end of a stretch inside a replaced one move to the
// start and end of what the replacement changed, so that a stretch that overlaps a mask
// takes it in; a place elsewhere keeps its spot in the text around it; a replacement that
// wrote its stretch back as it was keeps the places in it where they were.
class Posti {
public:
    explicit Posti(size_t* taglio = nullptr) : taglio_(taglio) {}
    // Stretches of the text as it is now (sorted, apart), to be masked later.
    void tieni(std::vector<Tratto> tratti) { tratti_ = std::move(tratti); }
    // Those stretches, where they now are; forgotten here.
    std::vector<Tratto> lascia() { return std::exchange(tratti_, {}); }

    // One walk that copies the text, replacing stretches of it in order.
    class Cammino {
    public:
        explicit Cammino(Posti& p);
        // Before the stretch that starts at `inizio` is replaced; `da` is the start of the
        // input not yet copied, which lands at `scritti` in the output.
        void prima(size_t da, size_t inizio, size_t scritti);
        // After the stretch [inizio, fine) of `t` became r[scritti, end).
        void dopo(const std::string& t, size_t inizio, size_t fine, const std::string& r, size_t scritti);
        // At the end of a walk that changed the text, as prima() for the rest of it.
        void fine(size_t da, size_t scritti);

    private:
        struct Punto {
            size_t* dove;
            enum { inizio, fine, taglio } cosa;
        };
        std::vector<Punto> punti_;
        size_t k_ = 0; // the first place not yet moved
    };

private:
    size_t* taglio_;
    std::vector<Tratto> tratti_;
};

// The text with only the eight first rules applied.
std::string copriLeOtto(std::string_view testo);

} // namespace velmora::Segreti::interno
