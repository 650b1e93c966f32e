// Where a secret's value stands: in a setting's own line, in code, among a call's
// arguments, inside a quoted text, in a comment; which says where an unquoted one ends
// and what it may be.

#include "segreti/valori_dei_nomi.h"

#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

// The line holds nothing before the name but blanks, a difference's mark, a YAML list
// dash or a shell word that declares a variable: the name's own setting line.
bool nomeInTesta(const Letto& t, size_t riga, size_t nome) {
    size_t p = riga;
    if (p < nome && (t[p] == '+' || t[p] == '-')) ++p;
    p = dopoBianchi(t, p);
    if (p + 1 < nome && t[p] == '-' && bianco(t[p + 1])) p = dopoBianchi(t, p + 1);
    for (std::string_view parola : dichiaranoVariabili) {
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
    size_t e = nome;
    while (e > riga && bianco(t[e - 1])) --e;
    size_t s = e;
    while (s > riga && lettera(t[s - 1])) --s;
    const std::string_view parola = std::string_view(t).substr(s, e - s);
    for (std::string_view p : dichiarazioni)
        if (parola == p) return true;
    return false;
}

} // namespace

bool descritto(const Letto& t, size_t riga, size_t nome) {
    const size_t p = inizioTesto(t, riga);
    if (p >= nome || t[p] != ':') return false;
    for (std::string_view campo : campiDiDocumentazione)
        if (t.compare(p, campo.size(), campo) == 0) return true;
    return false;
}

bool commento(const Letto& t, size_t p) {
    for (std::string_view m : segniDiCommento)
        if (t.compare(p, m.size(), m) == 0) return true;
    return false;
}

Dove dove(const Letto& t, size_t s, const Separatore& sep, const Nome& n, const Aperti::Stato& st, size_t riga,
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

} // namespace velmora::Segreti::interno
