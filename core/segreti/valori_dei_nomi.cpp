// The values after the name of a secret and a separator, in the syntaxes projects use.

#include "segreti/valori_dei_nomi.h"

#include <algorithm>

namespace velmora::Segreti::interno {

std::vector<Tratto> valoriDeiNomi(const Letto& t) {
    std::vector<Tratto> r;
    Lettura l{t, r};
    Aperti stato(t);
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
        const Aperti::Stato st = stato.a(nome->inizio);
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

} // namespace velmora::Segreti::interno
