// Passwords and keys given by position to the calls of common libraries that take them
// there: a database connection (mysqli_connect('host', 'user', '…'), new wpdb('user', '…',
// …), new PDO($dsn, 'user', '…'), DriverManager.getConnection(url, 'user', '…')), a login
// (smtp.login('user', '…')), credentials (HTTPBasicAuth('user', '…'), new
// NetworkCredential('user', '…')), a token's signing key (jwt.sign(payload, '…'),
// token.SignedString([]byte("…"))), a cookie's or a digest's secret (cookieParser('…'),
// createHmac('sha256', '…')). Only a quoted text that is the whole argument at that
// position goes; a variable, an expression or a keyword argument stays.

#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// The inside of the quoted text that the argument from `a` to `b` is, whole: alone, with a
// string prefix (b'…'), converted or wrapped ([]byte("…"), Buffer.from('…'), Some("…")) or
// turned into bytes or characters ("…".toCharArray(), '…'.encode()). Anything else is an expression, not a
// value: 'a' + b, ','.join(x).
std::optional<Tratto> testoDellArgomento(const Letto& t, size_t a, size_t b) {
    size_t q = dopoBianchi(t, a);
    bool aperta = false;
    for (std::string_view prefisso : {"[]byte(", "Buffer.from(", "bytes(", "Some(", "b", "u", "r"})
        if (t.compare(q, prefisso.size(), prefisso) == 0 && q + prefisso.size() < b &&
            virgoletta(t[q + prefisso.size()])) {
            q += prefisso.size();
            aperta = prefisso.back() == '(';
            break;
        }
    if (q >= b || !virgoletta(t[q])) return std::nullopt;
    const size_t f = t.chiusura(q);
    if (f == npos || f >= b) return std::nullopt;
    std::string_view dopo = std::string_view(t).substr(f + 1, b - f - 1);
    while (!dopo.empty() && (bianco(dopo.back()) || fineRiga(dopo.back()))) dopo.remove_suffix(1);
    if (aperta && dopo.starts_with(')')) dopo.remove_prefix(1);
    if (!dopo.empty() && dopo != ".toCharArray()" && dopo != ".getBytes()" && dopo != ".encode()" &&
        dopo != ".encode('utf-8')" && dopo != ".encode(\"utf-8\")")
        return std::nullopt;
    return Tratto{q + 1, f};
}

} // namespace

std::vector<Tratto> valoriPerPosizione(const Letto& t) {
    std::vector<Tratto> r;
    for (size_t a = t.find('('); a != npos; a = t.find('(', a + 1)) {
        const std::string_view nome = funzionePrima(t, a);
        const size_t s = static_cast<size_t>(nome.data() - t.data());
        const std::string_view oggetto = s > 0 && t[s - 1] == '.' ? funzionePrima(t, s - 1) : std::string_view();
        const Chiamata* c = nullptr;
        for (const auto& x : chiamate)
            if (nome == x.nome && (x.oggetto.empty() || uguali(oggetto, x.oggetto))) c = &x;
        if (!c) continue;
        // The arguments up to the call's closing bracket, as far as a call is looked at.
        const size_t limite = std::min(t.size(), a + 4 * guardati);
        size_t inizio = a + 1, indice = 0;
        int profondita = 0;
        for (size_t p = a + 1; p < limite; ++p) {
            const char x = t[p];
            if (x == '"' || x == '\'' || x == '`') {
                const size_t f = t.chiusura(p);
                if (f == npos) break;
                p = f;
            } else if (x == '(' || x == '[' || x == '{') {
                ++profondita;
            } else if ((x == ')' || x == ']' || x == '}') && profondita > 0) {
                --profondita;
            } else if ((x == ',' && profondita == 0) || x == ')') {
                if (indice == c->posizione) {
                    const auto v = testoDellArgomento(t, inizio, p);
                    const std::string_view d = v ? pezzo(t, *v) : "";
                    if (v && daCoprire(d) && !codiceTraVirgolette(t[v->first - 1], d))
                        aggiungi(r, v->first, v->second);
                    break;
                }
                if (x == ')') break;
                ++indice;
                inizio = p + 1;
            }
        }
    }
    return r;
}

} // namespace velmora::Segreti::interno
