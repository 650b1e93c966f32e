#pragma once
// Inside the masking. Every detector reads the text as it came and hands back stretches to
// hide; the engine joins them once and masks them once. The detectors share one reading of
// the text (Letto: its lines, and where each quoted text closes), so none of them scans a
// line again from each place it looks at. Each is linear: what it looks at behind a place
// is bounded by the place's line or by a fixed window, what it looks at ahead by a fixed
// window or by a step that it never takes again.

#include <algorithm>
#include <climits>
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
inline bool maiuscola(char c) { return c >= 'A' && c <= 'Z'; }
inline bool piccola(char c) { return c >= 'a' && c <= 'z'; }
// A character of a word in code: a letter, a digit or "_".
inline bool alfanumerico(char c) { return lettera(c) || cifra(c) || c == '_'; }
inline bool bianco(char c) { return c == ' ' || c == '\t'; }
inline bool fineRiga(char c) { return c == '\n' || c == '\r'; }
inline bool virgoletta(char c) { return c == '"' || c == '\'' || c == '`'; }
inline char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The work that a pattern may spend on a text (the regular-expression limit's units):
// ample for these linear patterns at any length, and the end of one that has somehow gone
// astray.
inline int lavoroPer(std::string_view testo) {
    return static_cast<int>(std::min<size_t>(INT_MAX, 1000 + testo.size() / 100));
}

// How far a reader looks behind or ahead of a place for a name, a value or a tag.
inline constexpr size_t guardati = 256;

// The text the detectors read, with what they all ask of it found once: where each line
// starts, and where the quoted text that opens at a quote closes. A view: the text must
// outlive it.
class Letto : public std::string_view {
public:
    explicit Letto(std::string_view t);
    // Where the line of place p starts: after the last line feed before p, or at 0.
    size_t inizioRiga(size_t p) const;
    // Where the line of place p ends: its line feed, or the text's end.
    size_t fineRiga(size_t p) const;
    // The closing quote, on the same line, of the quoted text that opens at `apertura`:
    // a quote after a backslash does not close one opened by a double quote or a backtick,
    // and a doubled quote goes on (YAML's and SQL's 'it''s'); npos when none.
    size_t chiusura(size_t apertura) const;

private:
    std::vector<size_t> righe_;       // the line feeds
    std::vector<size_t> chiusure_[3]; // the places that close a quoted text, per quote
};

// The text of a stretch.
inline std::string_view pezzo(std::string_view t, Tratto x) { return t.substr(x.first, x.second - x.first); }

inline size_t inizioDellaRiga(const Letto& t, size_t p) { return t.inizioRiga(p); }
inline size_t fineDellaRiga(const Letto& t, size_t p) { return t.fineRiga(p); }
inline size_t chiusura(const Letto& t, size_t apertura) { return t.chiusura(apertura); }
// The first place at or after p that is no blank; the end of [da, a) without its blanks.
size_t dopoBianchi(std::string_view t, size_t p);
size_t senzaBianchiInFondo(std::string_view t, size_t da, size_t a);
// Where the text of the line that starts at `riga` starts: after a difference's mark ("+",
// "-") and the blanks that follow.
size_t inizioTesto(std::string_view t, size_t riga);
// The name of the function that the "(" at a calls (blanks before it aside): "getenv" in
// "getenv ('X')", "connect" in "mysqli.connect(".
std::string_view funzionePrima(std::string_view t, size_t a);
// The stretch [a, b) added when it is not empty.
void aggiungi(std::vector<Tratto>& r, size_t a, size_t b);

// Whether a name (of a setting, a variable, a key, a flag, an element) is a secret's: its
// last word, in any letter case, is one of the secret words (tabelle.h), or one of them
// joined to the word before without a mark (dbpassword, authtoken; key only after a word
// that says which key: apikey; pass and pwd after one that says whose: dbpass). Words are
// split at "_", "-", ".", blanks and changes of letter case: "DB_PASSWORD", "smtpPass",
// "X-Api-Key", "PRIVATE-TOKEN", never "bypass", "monkey", "max_tokens" or
// "password_confirmation". "PWD" alone is the shell's working folder; `pwdSolo` counts it
// too (in a connection string).
bool nomeDiSegreto(std::string_view nome, bool pwdSolo = false);
// The words of a name, as nomeDiSegreto splits it.
std::vector<std::string_view> parole(std::string_view nome);
// Whether a word is written as names in code are: words joined by "_", each in one letter
// case (db_password, DB_PASSWORD, DSA_SIG_st), or a small word with capitals inside and no
// digit (dbPassword).
bool nomeDiCodice(std::string_view parola);
// Whether a value under the name is a word that no generated key or token is: small
// letters only, or a name of code ("body", "overEvery"), under a key's, a token's, a
// signature's name; a password's (password, pass, pwd, pin, secret, passphrase) or a
// credential's (auth, credentials) may be any.
bool parolaSottoChiave(std::string_view nome, std::string_view valore);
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
// Whether an unquoted value cannot be code: it ends with an operator or a mark
// ("hunter2.", "p.ssw,rd*%"), opens with a sign no expression opens with ("%Secret.99",
// "*Stella*" but not an alias "*base"), or is words joined by "," with no blank.
bool nonCodice(std::string_view valore);
// Whether a quoted text only refers to a value kept elsewhere: "${DB_PASSWORD}", "$PW",
// "{{ .Values.password }}", "${{ secrets.TOKEN }}", "%env(SECRET)%", "<%= ENV['X'] %>",
// "<?php echo esc_attr($pw); ?>".
bool riferimento(std::string_view dentro);
// Whether a text in a secret's place is to be masked: not empty, not a reference.
bool daCoprire(std::string_view dentro);
// Whether the inside of a text quoted with `virgoletta` is code: it interpolates
// (`${base}/x`, "#{key}", "{$row['pw']}", "CAST($alias.key AS BINARY)") or it is the code
// between two texts, read as one ("' + data.secret + '", "' ) . '").
bool codiceTraVirgolette(char virgoletta, std::string_view dentro);

// The value at p: inside its quotes when quoted ("…" or '…', closed on its line), else up
// to the line's end or the first of `fine`, blanks at its end aside (one that meets no end
// within `guardati` bytes runs to its line's end); none when empty.
std::optional<Tratto> valoreA(const Letto& t, size_t p, std::string_view fine);

// The detectors beyond the eight rules, each the stretches it finds, in any order:
// values after a secret's name and a separator ("=", ":", ":=", "=>", "||=", "<-"): .env, INI,
// YAML (block and folded values, and a value on the line after its name), TOML, JSON and
// code, connection-string members, URL query parameters, flags written with "=";
std::vector<Tratto> valoriDeiNomi(const Letto& t);
// quoted defaults after a secret's name: env('DB_PASSWORD', '…'), process.env.X || '…',
// ${DB_PASSWORD:-…};
std::vector<Tratto> valoriPredefiniti(const Letto& t);
// the text of XML elements named for a secret (<password>…</password>), of those whose
// key or name attribute names one (<add key="SmtpPassword" value="…"/>), and of the
// value that follows a property-list key (<key>Password</key><string>…</string>);
std::vector<Tratto> valoriXml(const Letto& t);
// the passwords of command lines: "curl -u user:…", "mysql -p…", "sshpass -p …",
// "--password …";
std::vector<Tratto> valoriDeiComandi(const Letto& t);
// the quoted texts given by position to calls known to take a secret there
// (mysqli_connect('host', 'user', '…'), jwt.sign(payload, '…'));
std::vector<Tratto> valoriPerPosizione(const Letto& t);
// the values beside a name that names a secret (- name: DB_PASSWORD / value: …,
// {"name": "DB_PASSWORD", "value": "…"});
std::vector<Tratto> valoriAccanto(const Letto& t);
// the values of directives (SetEnv DB_PASSWORD …, proxy_set_header X-Api-Key …, #define
// API_TOKEN "…") and SQL's
// passwords (IDENTIFIED BY '…', PASSWORD '…');
std::vector<Tratto> valoriDelleDirettive(const Letto& t);
// the cells of tables (CSV, TSV, Markdown) under a header that names a password;
// the passwords of PostgreSQL's password file's lines (host:port:database:user:password);
// the credentials of Authorization headers, after their scheme;
std::vector<Tratto> credenziali(const Letto& t);
std::vector<Tratto> valoriInColonna(const Letto& t);
std::vector<Tratto> righeDiPgpass(const Letto& t);
// passwords of URLs and database addresses, and tokens and hashes of published shapes,
// each whole;
std::vector<Tratto> formePubblicate(const Letto& t);
// value-like runs that look random (casuale.h).
std::vector<Tratto> corseCasuali(const Letto& t);

// Every detector beyond the eight rules, by name.
struct Rilevatore {
    std::string_view nome;
    std::vector<Tratto> (*trova)(const Letto&);
};
inline constexpr Rilevatore rilevatori[] = {
    {"forme", formePubblicate},       {"casuali", corseCasuali},         {"nomi", valoriDeiNomi},
    {"predefiniti", valoriPredefiniti}, {"xml", valoriXml},             {"comandi", valoriDeiComandi},
    {"direttive", valoriDelleDirettive}, {"accanto", valoriAccanto},    {"posizione", valoriPerPosizione},
    {"autorizzazione", credenziali},     {"colonne", valoriInColonna},  {"pgpass", righeDiPgpass},
};

// The eight first rules' stretches; absent when a rule could not finish within `lavoro`.
std::optional<std::vector<Tratto>> leOtto(const Letto& t, int lavoro);

// The stretches sorted, those that overlap or touch joined.
std::vector<Tratto> uniti(std::vector<Tratto> tratti);

// The text with only the eight first rules applied.
std::string copriLeOtto(std::string_view testo);

} // namespace velmora::Segreti::interno
