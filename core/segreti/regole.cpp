// The eight first rules, each read on the text as it came. What each would replace is its
// stretch: rule 1 keeps the key, the separator and the value's quotes, rule 2 the key word
// and the "=", rule 8 the "=" after a boundary; the others go whole.

#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include "base/regex.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmora::Segreti::interno {

namespace {

using velmora::Testo::Corrispondenza;
using velmora::Testo::Regex;

// Every pattern stays linear on a long line, and within the engine's backtracking stack:
// a repetition is a bracketed set repeated with "*" (the engine's loop that backtracks
// without growing its stack), made atomic with "(?>...)" where giving characters back
// cannot help, or a fixed count. A possessive "*+", "\s*" or "{n,}" would take one stack
// entry per character and fail on a long enough run.

// Rule 1: a quoted key that holds one of the words, a separator, and a quoted value
// (group 1 the key and separator, group 2 the value's quote). The look-aheads only turn
// away hopeless starts cheaply: a key holds at least three characters, and the words begin
// with one of six letters (any letter case) or a character outside ASCII. Every way of
// finding the word ends the key at the same quote, hence the atomic group; and no two of
// the words can match at one place, so the alternatives are atomic too.
const Regex& chiave() {
    static const Regex r(std::string(R"((["'](?=[^"'\n]{3})(?>[^"'\n]*(?=[ktspac\x{80}-\x{10FFFF}])(?>)") +
                             std::string(paroleDelleRegole) + R"()(?>[^"'\n]*))["'](?>[\s]*)(?:=>|:|=)(?>[\s]*))(["'])(?>[^"'\n]*)\2)",
                         Regex::senzaMaiuscole);
    return r;
}

// Rule 2: a key word (possibly the end of a longer name), "=", and a quoted value of six
// or more characters without white space.
const Regex& assegna() {
    static const Regex r(std::string("((?>") + std::string(paroleAssegnate) +
                             R"()(?>[\s]*)=(?>[\s]*))(["'])[^\s"']{6}(?>[^\s"']*)\2)",
                         Regex::senzaMaiuscole);
    return r;
}

// Rules 1 and 2 both need one of these somewhere in the text.
const Regex& qualcheParola() {
    static const Regex r{std::string(paroleDelleRegole), Regex::senzaMaiuscole};
    return r;
}

// The known forms, letter case significant. Rules 3 to 6: an AI service's API key, a
// code-hosting service's access token (its five type letters), a cloud provider's
// access-key id, a chat workspace's token (its five type letters).
const std::array<Regex, 4>& formeNote() {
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

// Every match of a rule, handed to `tratto`; false when the rule could not finish.
template <typename F> bool ogni(const Regex& regola, std::string_view t, int lavoro, F tratto) {
    Regex r = regola;
    r.limite(lavoro);
    return r.perOgni(t, [&](const Corrispondenza& c) {
        tratto(c);
        return true;
    });
}

// Whether the text holds a run of 40 of rule 8's characters, without which the rule cannot
// match: most texts have none and are spared the pattern's attempt at every letter.
bool haCorsaLunga(std::string_view t) {
    size_t corsa = 0;
    for (char c : t) {
        corsa = lettera(c) || cifra(c) || c == '+' || c == '/' ? corsa + 1 : 0;
        if (corsa == 40) return true;
    }
    return false;
}

// Whether a place lies inside one of the stretches (sorted, apart).
bool dentro(const std::vector<Tratto>& tratti, size_t p) {
    const auto it = std::upper_bound(tratti.begin(), tratti.end(), Tratto{p, SIZE_MAX});
    return it != tratti.begin() && p < (it - 1)->second;
}

} // namespace

std::optional<std::vector<Tratto>> leOtto(const Letto& t, int lavoro) {
    std::vector<Tratto> r;
    const Regex::TestoComune comune(t);
    // Each rule after the first reads what the rules before it left: every stretch between
    // their masks as a text of its own, where a mask bounds a run as its own brackets would
    // and leaves nothing for a later shape to begin or end in. `segno`: a run that the rule
    // cannot match without, checked first.
    const auto dopoLePrime = [&](const Regex& regola, bool (*segno)(std::string_view), auto tratto) {
        const auto pezzo = [&](size_t a, size_t b) {
            const std::string_view p = t.substr(a, b - a);
            return (segno && !segno(p)) ||
                   ogni(regola, p, lavoro, [&](const Corrispondenza& c) { tratto(a, c); });
        };
        size_t dopo = 0;
        for (const auto& [a, b] : uniti(r)) {
            if (a > dopo && !pezzo(dopo, a)) return false;
            dopo = std::max(dopo, b);
        }
        return pezzo(dopo, t.size());
    };
    const auto intera = [&](size_t a, const Corrispondenza& c) { r.emplace_back(a + c.inizio, a + c.fine); };
    bool parola = false;
    if (!ogni(qualcheParola(), t, lavoro, [&](const Corrispondenza&) { parola = true; })) return std::nullopt;
    if (parola) {
        // Rule 1: the value between its quotes; rule 2: the value and its quotes.
        if (!ogni(chiave(), t, lavoro, [&](const Corrispondenza& c) {
                const size_t q = c.inizio + c[1].size();
                aggiungi(r, q + 1, c.fine - 1);
                if (q + 1 == c.fine - 1) r.emplace_back(q + 1, q + 1); // the empty value becomes the mask too
            }))
            return std::nullopt;
        if (!dopoLePrime(assegna(), nullptr, [&](size_t a, const Corrispondenza& c) {
                r.emplace_back(a + c.inizio + c[1].size(), a + c.fine);
            }))
            return std::nullopt;
    }
    for (const Regex& g : formeNote())
        if (!dopoLePrime(g, nullptr, intera)) return std::nullopt;

    // Rule 7: from each begin marker through the nearest end marker after it, markers that
    // an earlier rule hid aside (as they would be once replaced). Both lists come from one
    // linear walk each and are paired here, where the lazy pattern "begin, anything, end"
    // would rescan the rest of the text from every begin marker that has no end.
    std::vector<Tratto> inizi, fini;
    const std::vector<Tratto> prima = uniti(r);
    if (!ogni(inizioChiave(), t, lavoro, [&](const Corrispondenza& c) {
            if (!dentro(prima, c.inizio)) inizi.emplace_back(c.inizio, c.fine);
        }))
        return std::nullopt;
    if (!inizi.empty() && !ogni(fineChiave(), t, lavoro, [&](const Corrispondenza& c) {
            if (!dentro(prima, c.inizio)) fini.emplace_back(c.inizio, c.fine);
        }))
        return std::nullopt;
    size_t da = 0; // the end of the blocks already found
    auto f = fini.begin();
    for (const auto& [inizio, fine] : inizi) {
        if (inizio < da) continue; // inside a block already found
        while (f != fini.end() && f->first < fine + trattini) ++f;
        if (f == fini.end()) break; // no end marker after this one, nor after any later
        da = f->second + trattini;
        r.emplace_back(inizio, da);
    }

    // Rule 8.
    if (!dopoLePrime(base64(), haCorsaLunga, [&](size_t a, const Corrispondenza& c) {
            r.emplace_back(a + c.fine - c[2].size(), a + c.fine);
        }))
        return std::nullopt;
    return r;
}

} // namespace velmora::Segreti::interno
