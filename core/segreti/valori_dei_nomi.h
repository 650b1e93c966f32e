#pragma once
// Inside the reader of the values written after a secret's name (valoriDeiNomi): the name
// and separator before a value, where the value stands, and how each kind of value is read.

#include "segreti/interno.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Segreti::interno {

struct Nome {
    size_t inizio = 0;      // where it starts, its opening quote or bracket included
    std::string_view testo; // without quotes, "$", "@" or the dashes of a flag
    bool quotato = false;   // "password": or ['password'] =
    bool flag = false;      // --password=
    bool attributo = false; // self.token =, $this->key =, @password =, $password =
};

// The name that ends (blanks aside) at `fine`.
std::optional<Nome> nomePrima(const Letto& t, size_t fine);
// Go writes a declaration's type after its name (var dbPassword string = …, key []byte =
// …): when the word before the "=" is such a text's type, the name before it.
std::optional<Nome> nomePrimaDelTipo(const Letto& t, const Nome& tipo);

// The separator at s: where the name before it ends and where the value after it starts;
// nothing for "==", "=~", "!=", "<=", "+=", "::", "://" and the like.
struct Separatore {
    size_t fineNome, valore;
    char segno; // '=' or ':' (":=" and "=>" count as '=')
};
std::optional<Separatore> separatore(const Letto& t, size_t s);

// The line, up to the name, is a docstring's field: ":param", ":param str", ":type".
bool descritto(const Letto& t, size_t riga, size_t nome);

// The detector's reading: the text, the stretches found, the name whose value is read.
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
bool commento(const Letto& t, size_t p);
// The name `n` before the separator at s, its value at v; `riga` is where its line starts
// (or as far back as a reader looks), `primaDelNome` where the name starts, blanks before
// it aside.
Dove dove(const Letto& t, size_t s, const Separatore& sep, const Nome& n, const Aperti::Stato& st, size_t riga,
          size_t primaDelNome, size_t v);

// A Python, bytes or raw prefix before a quote: b'…', r"…", rb'…'; C#'s verbatim @"…".
size_t dopoPrefisso(const Letto& t, size_t v);
// Whether the quoted text at q is followed, in the same object, by a "value" member
// (comments aside).
bool descrittore(const Letto& t, size_t q);
// A value quoted with escaped quotes inside a quoted text ("PASSWORD=\"…\" node app"), at
// v (its backslash): its inside masked, the place after it; npos when it closes on no
// escaped quote of its line.
size_t escapato(Lettura& l, size_t v);
// The quoted value at q (its opening quote); the place after it. A triple quote runs to
// its closing one; a quote left open, to the end of its line or of the quoted text that it
// stands in (`racchiuso`). A text that interpolates code (f"{prefix}/{key}", `${base}/x`)
// is code.
size_t quotato(Lettura& l, size_t q, bool formato = false, char racchiuso = 0);
// A YAML block or folded value ("password: |", "key: >-"): the lines after the key's,
// indented deeper, each masked after its indentation. The place after the block.
size_t blocco(Lettura& l, size_t colonnaNome, size_t v);
// A conversion of a quoted text: []byte("…"), Buffer.from('…'), SecretStr("…"), b"…".
// The place of the text's opening quote, or npos.
size_t conversione(const Letto& t, size_t v);

// Whether a name of the list of names that ends with the "," at `virgola` is a secret's:
// "password" of "password, user = …".
bool segretoNellaTupla(const Letto& t, size_t riga, size_t virgola);
// The values of a list (a, b = "…", f(x)): each that is a quoted text, whole, masked; the
// place after the list.
size_t letteraliDellaRiga(Lettura& l, size_t v);
// The string values inside the object that opens at `a` whose keys name a host, a URL or a
// path ("bearer": {"repo.example.org": "…"}); keys stay, and so do the members of a
// description ("Token": {"type": "string"}), whose keys are words. Only its own members:
// reading each nested object from each opening to the end would cost its depth times over.
void oggetto(Lettura& l, size_t a);
// A tuple or a list of quoted texts only, on one line (auth=('user', '…'),
// "passwords": ["…", "…"]): each text masked, and the place after it; npos when an item is
// anything else, code.
size_t letterali(Lettura& l, size_t a);

// A typed declaration's type before its "=": "str = …", "Optional[str] = …",
// "str | None = …", and as Rust and C write theirs, "&'static str = …", "Option<&str> =
// …", "*const c_char = …", "std::string = …". The place after the "=", or npos.
size_t dopoIlTipo(const Letto& t, size_t v, size_t fine);
// The value on the line after a setting's name that ends its own line (at `fine`), indented
// deeper, as YAML and INI continue a value ("password:\n  hunter2"): that line's text,
// unless it opens a mapping, a list, a block or a comment of its own ("password:\n
// min: 8").
std::optional<Tratto> valoreSotto(const Letto& t, size_t riga, size_t fine);
// An unquoted value at v after the name `nome`: masked unless it is code. The place to go
// on from, and whether the value was read apart (masked) rather than as code, in which a
// name of its own may stand.
std::pair<size_t, bool> senzaVirgolette(Lettura& l, size_t v, const Separatore& sep, std::string_view nome, const Dove& d);

} // namespace velmora::Segreti::interno
