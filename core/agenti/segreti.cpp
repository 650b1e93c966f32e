#include "agenti/segreti.h"

#include "agenti/segreti_interno.h"
#include "base/regex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <optional>
#include <vector>

namespace velmora::Segreti {

namespace {

using Testo::Corrispondenza;
using Testo::Regex;

// Every pattern stays linear on a long line, and within the engine's backtracking stack:
// a repetition is a bracketed set repeated with "*" (the engine's loop that backtracks
// without growing its stack), made atomic with "(?>...)" where giving characters back
// cannot help, or a fixed count. A possessive "*+", "\s*" or "{n,}" would take one stack
// entry per character and fail on a long enough run.

const char* const parole = "key|token|secret|password|passwd|pwd|api|credential";

// Rule 1: a quoted key that holds one of the words, a separator, and a quoted value
// (group 1 the key and separator, group 2 the value's quote). The look-aheads only turn
// away hopeless starts cheaply: a key holds at least three characters, and the words begin
// with one of six letters (any letter case) or a character outside ASCII. Every way of
// finding the word ends the key at the same quote, hence the atomic group; and no two of
// the words can match at one place, so the alternatives are atomic too.
const Regex& chiave() {
    static const Regex r(std::string(R"((["'](?=[^"'\n]{3})(?>[^"'\n]*(?=[ktspac\x{80}-\x{10FFFF}])(?>)") + parole +
                             R"()(?>[^"'\n]*))["'](?>[\s]*)(?:=>|:|=)(?>[\s]*))(["'])(?>[^"'\n]*)\2)",
                         Regex::senzaMaiuscole);
    return r;
}

// Rule 2: a key word (possibly the end of a longer name), "=", and a quoted value of six
// or more characters without white space.
const Regex& assegna() {
    static const Regex r(
        R"(((?>key|token|secret|password|passwd|apikey|api_key)(?>[\s]*)=(?>[\s]*))(["'])[^\s"']{6}(?>[^\s"']*)\2)",
        Regex::senzaMaiuscole);
    return r;
}

// Rules 1 and 2 both need one of these somewhere in the text.
const Regex& qualcheParola() {
    static const Regex r(parole, Regex::senzaMaiuscole);
    return r;
}

// The known forms, letter case significant. Rules 3 to 6: an AI service's API key, a
// code-hosting service's access token (its five type letters), a cloud provider's
// access-key id, a chat workspace's token (its five type letters). Rules 7 and 8 follow,
// each written for a long line.
const std::array<Regex, 4>& forme() {
    static const std::array<Regex, 4> r{
        Regex(R"(sk-[A-Za-z0-9_-]{16}[A-Za-z0-9_-]*)"),
        Regex(R"(gh[pousr]_[A-Za-z0-9]{20}[A-Za-z0-9]*)"),
        Regex(R"(AKIA[A-Z0-9]{16})"),
        Regex(R"(xox[baprs]-[A-Za-z0-9-]{10}[A-Za-z0-9-]*)"),
    };
    return r;
}

// Rule 8: a long Base64-like run between word boundaries: "\b[A-Za-z0-9+/]{40,}={0,2}\b",
// written so that each run of such characters is tried at one place only. Within a run,
// every start ends at the same place, the last boundary that the run (and up to two "="
// after it) offers, so when the first start fails all later ones do, and trying each would
// rescan the run once per start. The first start is the run's own start when that is a
// boundary; otherwise the end of the run's first stretch of letters and digits, or of "+"
// and "/", which group 1 takes and gives back. Group 2 is the masked run; it gives
// characters back to the last boundary inside it.
const Regex& base64() {
    static const Regex r(R"((?<![A-Za-z0-9+/])(\B(?>[A-Za-z0-9][A-Za-z0-9]*|[+/][+/]*))?\b)"
                         R"(([A-Za-z0-9+/]{40}[A-Za-z0-9+/]*={0,2}\b))");
    return r;
}

// Rule 7's markers, "-----BEGIN RSA PRIVATE KEY-----" and the like. The closing dashes
// are looked at, not taken, so that two markers that share them are both found; each
// match ends five bytes before its marker does.
const Regex& inizioChiave() {
    static const Regex r(R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?(?=-----))");
    return r;
}
const Regex& fineChiave() {
    static const Regex r(R"(-----END [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?(?=-----))");
    return r;
}
constexpr size_t trattini = 5;

// The rules after the eight, each masking only more: what real projects hold and the
// eight let through.

// The mask as a pattern, for the rules that must see through what an earlier one masked.
std::string mascheraComeSchema() { return "\\Q" + std::string(nascosto) + "\\E"; }

// Rule 9: the password of a URL, "mysql://root:<password>@db.internal/shop" (group 1
// kept, the "@" too). The password runs to the last "@" before a blank or a "/", so a raw
// "@" inside it is masked too.
const Regex& url() {
    static const Regex r(R"((://(?>[^\s:/@]*):)[^\s/][^\s/]*@)");
    return r;
}

// Rule 10: tokens of published shapes, each masked whole, letter case significant: a
// payment service's live and test secret and restricted keys, a code-hosting service's
// fine-grained token, another's personal token, a package registry's token, a cloud API key
// of exactly 39 characters, a cloud host's personal, OAuth and refresh tokens, a shop
// platform's admin and app tokens, a model hub's token (one pattern, each shape beginning
// with its own prefix, which the engine looks for first).
const Regex& gettoni() {
    static const Regex r(R"([sr]k_(?:live|test)_[A-Za-z0-9]{16}[A-Za-z0-9]*|github_pat_[A-Za-z0-9_]{22}[A-Za-z0-9_]*)"
                         R"(|glpat-[A-Za-z0-9_-]{20}[A-Za-z0-9_-]*|npm_[A-Za-z0-9]{36}[A-Za-z0-9]*|AIza[0-9A-Za-z_-]{35})"
                         R"(|do[opr]_v1_[a-f0-9]{64}[a-f0-9]*|shp(?:at|ss|ca|pa)_[a-fA-F0-9]{32}(?![A-Za-z0-9]))"
                         R"(|hf_[A-Za-z0-9]{30}[A-Za-z0-9]*)");
    return r;
}

// Rule 9 too: the password of a Go database driver's address, "root:<password>@tcp(db:3306)/x"
// (group 1 kept, the "@" too), which names no scheme.
const Regex& indirizzoGo() {
    static const Regex r(R"(((?<![^\s"'`=(,])[^\s:@/"'`]*:)[^\s"'`][^\s"'`]*@(?=(?:tcp|udp|unix)6?\())");
    return r;
}

// Whether the text holds a run of 32 hexadecimal digits, without which the mail service's
// newer keys cannot be there.
bool haCorsaEsadecimale(std::string_view t) {
    size_t corsa = 0;
    for (char c : t) {
        corsa = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ? corsa + 1 : 0;
        if (corsa == 32) return true;
    }
    return false;
}

// Rule 10 too, each shape tried only where the text holds its mark: a chat bot's token (also
// inside its API's URL, "bot<token>/"), a mail service's API key and its two kinds of keys,
// webhook URLs of three chat services and an automation service, the Python package index's
// token, a container registry's personal token, a payment service's webhook signing secret,
// a password's hash. Where rule 8 may already have
// masked a long part of one, the rest is read through the mask.
struct Forma {
    bool (*presente)(std::string_view); // the text holds the shape's mark
    Regex regola;
};
bool ha(std::string_view t, std::string_view segno) { return t.find(segno) != std::string_view::npos; }

const std::vector<Forma>& altreForme() {
    static const std::vector<Forma> r = [] {
        const std::string m = mascheraComeSchema();
        // A run of base64url characters (and "/") and masks, possibly empty.
        const std::string altro = "(?>(?:[A-Za-z0-9_/-]|" + m + ")*)";
        const std::string corsa = "(?:[A-Za-z0-9_-]|" + m + ")" + altro;
        std::vector<Forma> f;
        f.push_back({[](std::string_view t) { return ha(t, ":A") || ha(t, ":["); },
                     Regex("(?<![0-9])[0-9]{5,16}:(?:A[A-Za-z0-9_-]{34}(?![A-Za-z0-9_-])|" + m + ")")});
        f.push_back({[](std::string_view t) { return ha(t, "SG."); }, Regex(R"(SG\.[A-Za-z0-9_-]{22}\.)" + corsa)});
        f.push_back({[](std::string_view t) { return ha(t, "key-"); },
                     Regex(R"((?<![A-Za-z0-9_-])key-[0-9a-z]{32}(?![A-Za-z0-9]))")});
        f.push_back({haCorsaEsadecimale, Regex(R"((?<![0-9a-f])[0-9a-f]{32}-[0-9a-f]{8}-[0-9a-f]{8}(?![0-9a-f]))")});
        f.push_back({[](std::string_view t) { return ha(t, "hooks.slack."); },
                     Regex(R"((?:https?://)?hooks\.slack\.(?:com/(?:services|workflows|triggers)/)" + corsa + "|" + m +
                           altro + ")")});
        f.push_back({[](std::string_view t) { return ha(t, "discord"); },
                     Regex(R"((?:https?://)?(?:(?:canary|ptb)\.)?discord(?:app)?\.(?:com/api/webhooks/[0-9]+/)" + corsa +
                           "|" + m + altro + ")")});
        // A chat suite's incoming webhook, whose path holds "@"; an automation service's.
        const std::string via = "(?>(?:[A-Za-z0-9@/_-]|" + m + ")*)";
        f.push_back({[](std::string_view t) { return ha(t, "webhook.office.com") || ha(t, "outlook.office"); },
                     Regex(R"((?:https?://)?(?:[A-Za-z0-9-]+\.webhook\.office\.com/webhookb2/)"
                           R"(|outlook\.office(?:365)?\.com/webhook/))" +
                           via)});
        f.push_back({[](std::string_view t) { return ha(t, "hooks.zapier.com"); },
                     Regex(R"((?:https?://)?hooks\.zapier\.com/hooks/catch/)" + via)});
        f.push_back({[](std::string_view t) { return ha(t, "pypi-"); }, Regex("pypi-(?:AgE|" + m + ")" + altro)});
        f.push_back({[](std::string_view t) { return ha(t, "dckr_pat_"); },
                     Regex("dckr_pat_[A-Za-z0-9_-]{20}[A-Za-z0-9_-]*")});
        f.push_back({[](std::string_view t) { return ha(t, "whsec_"); }, Regex("whsec_[A-Za-z0-9+/]{24}[A-Za-z0-9+/=]*")});
        // A password's hash in the crypt formats of web servers' password files and of
        // applications' user tables (MD5, SHA-256/512, bcrypt, phpass, Argon2, yescrypt).
        f.push_back({[](std::string_view t) { return ha(t, "$"); },
                     Regex(R"(\$(?:apr1|1|5|6)\$[./A-Za-z0-9]{1,16}\$[./A-Za-z0-9]{22}[./A-Za-z0-9]*)"
                           R"(|\$2[abxy]\$[0-9]{2}\$[./A-Za-z0-9]{53}|\$[PH]\$[./A-Za-z0-9]{31})"
                           R"(|\$argon2(?:id|i|d)\$v=[0-9]+\$m=[0-9]+,t=[0-9]+,p=[0-9]+)"
                           R"(\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+)"
                           R"(|\$y\$[./A-Za-z0-9]+\$[./A-Za-z0-9]+\$[./A-Za-z0-9]{43})")});
        return f;
    }();
    return r;
}

// Rule 10 too: a JSON web token, header and payload (each the Base64 of "{" and more, so
// beginning "eyJ"), then its signature. Rule 8 may already have masked a long part of it:
// its parts are read through masks, and one of the first two may be a mask, so the rest
// goes too. It starts only where a run of its characters does, so that a long run without
// the dots is tried once.
const Regex& jwt() {
    static const Regex r = [] {
        const std::string m = mascheraComeSchema();
        const std::string parte = "(?>[A-Za-z0-9_-]*(?:" + m + "[A-Za-z0-9_-]*)*)";
        return Regex("(?<![A-Za-z0-9_\\]-])(?:eyJ" + parte + "\\.(?:eyJ|" + m + ")|" + m + parte + "\\.eyJ)" + parte +
                     "\\." + parte);
    }();
    return r;
}

// Rule 11, the values that stand where a name says they are secret, is found by hand:
// interno::valoriSegreti, on the text as it came and as the rules before left it.

// Rule 12: the credentials of an Authorization header, after "Basic", "Bearer" or
// "Token" (group 1 kept): "Authorization: Bearer …", "-H 'Authorization: Basic …'",
// {"Authorization": "Bearer …"}, headers['Authorization'] = 'Bearer …'. Only a
// credential's own characters are taken, and what comes before it is taken once, so a
// variable ("Bearer ${token}", f"Bearer {token}") or a mask stays as it is.
const Regex& autorizzazione() {
    static const Regex r(R"((\bauthorization["'`]?\]?(?>[ \t]*)[:=](?>[ \t]*))"
                         R"((?>(?:[a-z]?["'`])?[ \t]*(?:(?:basic|bearer|token)[ \t][ \t]*)?)))"
                         R"([A-Za-z0-9._~+/-][A-Za-z0-9._~+/-]*=*)",
                         Regex::senzaMaiuscole);
    return r;
}

Regex conLimite(const Regex& r, int lavoro) {
    Regex c = r;
    c.limite(lavoro);
    return c;
}

// Every match of a rule replaced, in place, as `metti` writes it. Whether the text
// changed; absent when the rule could not finish.
template <typename Metti>
std::optional<bool> sostituisci(const Regex& regola, std::string& t, int lavoro, interno::Posti& posti, Metti metti) {
    std::string r;
    size_t da = 0;
    bool trovata = false;
    interno::Posti::Cammino posto(posti);
    const bool finita = conLimite(regola, lavoro).perOgni(t, [&](const Corrispondenza& c) {
        if (!trovata) r.reserve(t.size());
        trovata = true;
        posto.prima(da, c.inizio, r.size());
        r.append(t, da, c.inizio - da);
        const size_t scritti = r.size();
        metti(t, c, r);
        posto.dopo(t, c.inizio, c.fine, r, scritti);
        da = c.fine;
        return true;
    });
    if (!finita) return std::nullopt;
    if (!trovata) return false;
    posto.fine(da, r.size());
    r.append(t, da);
    const bool cambiato = r != t;
    t = std::move(r);
    return cambiato;
}

// A match replaced whole by the mask.
void tutto(const std::string&, const Corrispondenza&, std::string& r) { r.append(nascosto); }
// Group 1 kept, the rest of the match masked.
void dopoIlPrimo(const std::string&, const Corrispondenza& c, std::string& r) { r.append(c[1]).append(nascosto); }

// The start offsets and the ends (before the closing dashes) of a marker's matches.
std::optional<std::vector<std::pair<size_t, size_t>>> marcatori(const Regex& m, const std::string& t, int lavoro) {
    std::vector<std::pair<size_t, size_t>> r;
    if (!conLimite(m, lavoro).perOgni(t, [&](const Corrispondenza& c) {
            r.emplace_back(c.inizio, c.fine);
            return true;
        }))
        return std::nullopt;
    return r;
}

// Each stretch, in order and apart, replaced by the mask, in place. Whether the text
// changed.
bool copriTratti(std::string& t, const std::vector<interno::Tratto>& tratti, interno::Posti& posti) {
    if (tratti.empty()) return false;
    std::string r;
    r.reserve(t.size());
    size_t da = 0;
    interno::Posti::Cammino posto(posti);
    for (const auto& [inizio, fine] : tratti) {
        posto.prima(da, inizio, r.size());
        r.append(t, da, inizio - da);
        const size_t scritti = r.size();
        r.append(nascosto);
        posto.dopo(t, inizio, fine, r, scritti);
        da = fine;
    }
    posto.fine(da, r.size());
    r.append(t, da);
    t = std::move(r);
    return true;
}

// Rule 7: from each begin marker through the nearest end marker after it. Both marker
// lists come from one linear walk each and are paired here, where the lazy pattern "begin,
// anything, end" would rescan the rest of the text from every begin marker that has no
// end, as in a long paste of begin markers.
std::optional<bool> blocchi(std::string& t, int lavoro, interno::Posti& posti) {
    auto inizi = marcatori(inizioChiave(), t, lavoro);
    if (!inizi) return std::nullopt;
    if (inizi->empty()) return false;
    auto fini = marcatori(fineChiave(), t, lavoro);
    if (!fini) return std::nullopt;
    std::vector<interno::Tratto> tratti;
    size_t da = 0; // the end of the text already masked
    auto f = fini->begin();
    for (const auto& [inizio, fine] : *inizi) {
        if (inizio < da) continue; // inside a block already masked
        while (f != fini->end() && f->first < fine + trattini) ++f;
        if (f == fini->end()) break; // no end marker after this one, nor after any later
        da = f->second + trattini;
        tratti.emplace_back(inizio, da);
    }
    return copriTratti(t, tratti, posti);
}

// Whether the text holds a run of 40 of rule 8's characters, without which the rule cannot
// match: most texts have none and are spared the pattern's attempt at every letter.
bool haCorsaLunga(std::string_view t) {
    size_t corsa = 0;
    for (char c : t) {
        const bool dentro = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        corsa = dentro ? corsa + 1 : 0;
        if (corsa == 40) return true;
    }
    return false;
}

// Whether the text holds one of the words; absent when the search could not finish.
std::optional<bool> haParole(const std::string& t, int lavoro) {
    bool trovata = false;
    if (!conLimite(qualcheParola(), lavoro).perOgni(t, [&](const Corrispondenza&) {
            trovata = true;
            return false;
        }))
        return std::nullopt;
    return trovata;
}

// Rule 12's replacement: group 1 kept, the credential masked. A credential written with
// neither quotes nor a scheme may be code (authorization = authorization.split()), which
// stays.
void credenziale(const std::string& t, const Corrispondenza& c, std::string& r) {
    const std::string prima = c[1];
    const size_t segno = prima.find_last_of(":=");
    const bool quotata = prima.find_first_of("\"'`", segno) != std::string::npos;
    std::string dopo = prima.substr(segno + 1);
    for (char& x : dopo) x = interno::minuscola(x);
    const bool schema = dopo.find("basic") != std::string::npos || dopo.find("bearer") != std::string::npos ||
                        dopo.find("token") != std::string::npos;
    // A credential holds a letter or a digit: "'Authorization: ' . 'Basic '" joins texts.
    const std::string valore = c[0].substr(prima.size());
    if (std::none_of(valore.begin(), valore.end(), [](char x) { return std::isalnum(static_cast<unsigned char>(x)); })) {
        r.append(c[0]);
        return;
    }
    if (!quotata && !schema) {
        // A scheme alone ("Authorization: Bearer" at a line's end) names no credential.
        for (std::string_view s : {"basic", "bearer", "token"})
            if (interno::uguali(valore, s)) {
                r.append(c[0]);
                return;
            }
        const size_t inizio = c.inizio + prima.size();
        const size_t fine = std::min({t.find('\n', inizio), t.size(), inizio + interno::guardati});
        if (interno::codice(std::string_view(t).substr(inizio, fine - inizio), "authorization", interno::Contesto::riga)) {
            r.append(c[0]);
            return;
        }
    }
    r.append(prima).append(nascosto);
}

// Whether the text holds the word, letter case ignored (ASCII), in one walk.
bool contiene(std::string_view t, std::string_view parola) {
    return std::search(t.begin(), t.end(), parola.begin(), parola.end(),
                       [](char a, char b) { return interno::minuscola(a) == b; }) != t.end();
}

// The rules once, in order, on the text in place, carrying the places of `posti` through
// every replacement; false when one of them could not finish. The rules that leave the
// text as it is share the engine's form of it, made once for each version of the text.
bool passata(std::string& t, int lavoro, interno::Posti& posti, bool oltre) {
    std::optional<Regex::TestoComune> comune(std::in_place, t);
    const auto fatta = [&](std::optional<bool> cambiato) {
        if (cambiato && *cambiato) {
            comune.reset();
            comune.emplace(t);
        }
        return cambiato.has_value();
    };
    const auto parola = haParole(t, lavoro);
    if (!parola) return false;
    if (*parola) {
        if (!fatta(sostituisci(chiave(), t, lavoro, posti, [](const std::string&, const Corrispondenza& c, std::string& r) {
                r.append(c[1]).append(c[2]).append(nascosto).append(c[2]);
            })))
            return false;
        if (!fatta(sostituisci(assegna(), t, lavoro, posti, dopoIlPrimo))) return false;
    }
    for (const Regex& g : forme())
        if (!fatta(sostituisci(g, t, lavoro, posti, tutto))) return false;
    if (!fatta(blocchi(t, lavoro, posti))) return false;
    if (haCorsaLunga(t) && !fatta(sostituisci(base64(), t, lavoro, posti, dopoIlPrimo))) return false;
    if (!oltre) return true;

    const auto utenteEMaschera = [](const std::string&, const Corrispondenza& c, std::string& r) {
        r.append(c[1]).append(nascosto).push_back('@');
    };
    if (t.find("://") != std::string::npos && !fatta(sostituisci(url(), t, lavoro, posti, utenteEMaschera)))
        return false;
    if ((t.find("@tcp") != std::string::npos || t.find("@unix(") != std::string::npos ||
         t.find("@udp") != std::string::npos) &&
        !fatta(sostituisci(indirizzoGo(), t, lavoro, posti, utenteEMaschera)))
        return false;
    if (!fatta(sostituisci(gettoni(), t, lavoro, posti, tutto))) return false;
    for (const auto& [presente, regola] : altreForme())
        if (presente(t) && !fatta(sostituisci(regola, t, lavoro, posti, tutto))) return false;
    if (!fatta(sostituisci(jwt(), t, lavoro, posti, tutto))) return false;
    // The values in secret places found before the rules (which may have masked a name:
    // key="SmtpPassword" goes to rule 2) and those found now.
    std::vector<interno::Tratto> tratti = posti.lascia();
    for (const auto& x : interno::valoriSegreti(t)) tratti.push_back(x);
    fatta(copriTratti(t, interno::uniti(std::move(tratti)), posti));
    // A pattern that ignores letter case costs at every letter: only where it can match.
    if (contiene(t, "authorization") && !fatta(sostituisci(autorizzazione(), t, lavoro, posti, credenziale)))
        return false;
    return true;
}

std::string coperto(std::string_view testo, int lavoro, size_t* taglio, bool oltre = true) {
    // One pass is not always final: a block or value masked by a later rule can leave a
    // quoted pair or an assignment that an earlier rule now finds. The pass is repeated
    // until it changes nothing, so masking a masked text changes nothing either.
    constexpr int passateMassime = 5;
    std::string t(testo);
    for (int i = 0; i < passateMassime; ++i) {
        std::string prima = t;
        size_t dove = taglio ? *taglio : 0;
        interno::Posti posti(taglio ? &dove : nullptr);
        if (oltre) posti.tieni(interno::valoriSegreti(t));
        if (!passata(t, lavoro, posti, oltre)) break;
        if (t == prima) return t;
        if (taglio) *taglio = dove;
    }
    if (taglio) *taglio = nascosto.size();
    return std::string(nascosto);
}

// Ample for these linear patterns at any length, and the end of a rule that has somehow
// gone astray.
int lavoroPer(std::string_view testo) { return static_cast<int>(std::min<size_t>(INT_MAX, 1000 + testo.size() / 100)); }

} // namespace

std::string copri(std::string_view testo, int lavoro) { return coperto(testo, lavoro, nullptr); }

std::string copri(std::string_view testo) { return copri(testo, lavoroPer(testo)); }

std::string interno::copriLeOtto(std::string_view testo) { return coperto(testo, lavoroPer(testo), nullptr, false); }

std::string copriFinoA(std::string_view testo, size_t taglio) {
    size_t dove = std::min(taglio, testo.size());
    std::string t = coperto(testo, lavoroPer(testo), &dove);
    t.resize(std::min(dove, t.size()));
    return t;
}

} // namespace velmora::Segreti
