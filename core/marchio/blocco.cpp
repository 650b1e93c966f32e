// What one declaration block contributes, font sizes, and the colours of many values found
// with one search.
#include "marchio/lettori_css.h"

#include "base/regex.h"
#include "base/testo.h"
#include "marchio/colori.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"
#include "marchio/lettori_interno.h"
#include "marchio/lettura.h"

#include <algorithm>
#include <charconv>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace velmora::Marchio {

namespace interno {

Colori::Colori(std::span<Voce> voci) {
    // Every notation holds "#" or "("; a value with neither has no colour and is left out.
    // ";" before and after each value stops no hexadecimal colour and starts no word, as
    // the start and end of the value alone would.
    // (A loop of our own: find_first_of runs a search of the two characters for every byte.)
    auto notazione = [](std::string_view s) {
        for (char c : s)
            if (c == '#' || c == '(') return true;
        return false;
    };
    for (auto& v : voci) {
        if (!notazione(v.valore)) {
            v.inizio = std::string_view::npos;
            continue;
        }
        *unito_ += ';';
        v.inizio = unito_->size();
        *unito_ += v.valore;
    }
    notazioni(*unito_, [&](size_t inizio, size_t fine, const std::vector<std::string>& m) {
        auto c = coloreDa(m);
        trovati_->push_back({inizio, fine, c ? std::optional(std::move(c->first)) : std::nullopt});
    });
}

void Colori::di(const Voce& voce, std::vector<std::string>& colori) const {
    if (voce.inizio == std::string_view::npos || voce.valore.empty()) return;
    size_t inizio = voce.inizio, fine = inizio + voce.valore.size();
    // The readers ask for the values in the order they were given: the first match that
    // ends after the value's start is then found from where the last look ended.
    const std::vector<Trovato>& t = *trovati_;
    size_t k = cursore_;
    if (k > 0 && t[k - 1].fine > inizio)
        k = static_cast<size_t>(std::partition_point(t.begin(), t.end(), [&](const Trovato& x) { return x.fine <= inizio; }) -
                                t.begin());
    while (k < t.size() && t[k].fine <= inizio) ++k;
    cursore_ = k;
    auto primo = t.begin() + static_cast<std::ptrdiff_t>(k);
    for (auto it = primo; it != t.end() && it->inizio < fine; ++it) {
        if (it->inizio < inizio || it->fine > fine) {
            // A match across the edge (an unclosed "rgb(" running on): search the value alone.
            for (auto& c : coloriIn(voce.valore)) colori.push_back(std::move(c));
            return;
        }
    }
    for (auto it = primo; it != t.end() && it->inizio < fine; ++it)
        if (it->colore) colori.push_back(*it->colore);
}

namespace {

// A whole decimal integer, sign allowed, that fits 64 bits.
std::optional<int64_t> intero(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    int64_t v = 0;
    auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || errore != std::errc() || fine != s.data() + s.size()) return std::nullopt;
    return v;
}

// The name patterns run only on names that can match them: a file may define thousands of
// custom properties. Both tests are necessary conditions of the patterns.
bool forseCarattere(std::string_view p) {
    for (std::string_view inizio : {"--font", "--caratter", "--typeface", "--ff"})
        if (p.starts_with(inizio)) return true;
    return false;
}

bool forseMarchio(std::string_view p) {
    static constexpr std::string_view parole[] = {"primary",   "primario",   "accent", "accento", "brand",
                                                  "marchio",   "secondary",  "secondario", "main", "principale"};
    if (p.size() > 28) return false;
    for (std::string_view coda : {"", "-color", "-colore"}) {
        if (!p.ends_with(coda)) continue;
        std::string_view resto = p.substr(0, p.size() - coda.size());
        for (auto parola : parole)
            if (resto.ends_with(parola)) return true;
    }
    return false;
}

// Where a match of the font shorthand's pattern can start in the value (which ends in no
// line break). Its families, "(.+)$", hold no line break, so the white space before them
// holds the last one, or the whole match lies on the last line: a match starts on that
// line or at most two words before it ("12px/1.5" or "12px" and "/ 1.5" around the line
// break). Searched from every size of the lines before, the pattern would read on to a
// line break in vain each time.
size_t inizioFont(std::string_view v) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    size_t k = v.size();
    auto precedente = [&] {
        auto i = static_cast<int32_t>(k);
        UChar32 c;
        U8_PREV(p, 0, i, c);
        return std::pair{c, static_cast<size_t>(i)};
    };
    // \s of the regex engine is White_Space; a word is what the pattern's sizes, units and
    // line heights are made of, every other character outside ASCII counted in.
    auto spazio = [](UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); };
    auto parola = [&](UChar32 c) {
        if (c >= 0x80) return !spazio(c);
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '.' || c == '%';
    };
    auto salta = [&](auto&& quale) {
        while (k > 0) {
            auto [c, a] = precedente();
            if (!quale(c)) break;
            k = a;
        }
    };
    // Back to the last line break.
    while (k > 0) {
        auto [c, a] = precedente();
        if ((c >= '\n' && c <= '\r') || c == 0x85 || c == 0x2028 || c == 0x2029) break;
        k = a;
    }
    if (k == 0) return 0;
    salta(spazio);
    salta(parola);
    size_t inizio = k;
    salta(spazio);
    if (k > 0 && v[k - 1] == '/') {
        --k;
        salta(spazio);
        salta(parola);
        inizio = k;
    }
    return inizio;
}

} // namespace

void leggiVoci(std::span<const Voce> blocco, const Colori* colori, LettoMarchio& letto) {
    // A size starts where a run of digits and points starts: from inside one, a match
    // would have started earlier.
    static constexpr std::string_view schemaFont =
        R"((?<![0-9.])[0-9.]+(?:px|rem|em|pt|%)(?:\s*/\s*[0-9.a-z%]+)?\s+(.+)$)";
    std::optional<std::string_view> testo, sfondo;
    std::optional<double> px;
    bool grassetto = false;

    for (const auto& voce : blocco) {
        std::string_view p = voce.proprieta, v = voce.valore;
        // The value's colours go straight to the file's, and are taken back for a font
        // custom property: it never gives colours, even when its value is one.
        const size_t prima = letto.colori.size();
        if (colori)
            colori->di(voce, letto.colori);
        else if (!v.empty())
            for (auto& c : coloriIn(v)) letto.colori.push_back(std::move(c));
        const bool senzaColori = letto.colori.size() == prima;

        bool variabile = p.starts_with("--");
        bool carattere = variabile && forseCarattere(p) && Testo::Regex(variabiliCaratteri).trova(p);
        if (carattere) letto.colori.resize(prima);
        if (variabile) {
            letto.variabili[std::string(p)].emplace_back(v);
            if (forseMarchio(p) && Testo::Regex(variabiliMarchio).trova(p))
                if (auto c = coloreSolido(v)) letto.principali.colori.push_back(std::move(*c));
            if (carattere && senzaColori) {
                if (auto nome = Marchio::carattere(primoCarattere(v)))
                    letto.principali.caratteri.push_back(std::move(*nome));
            }
        }

        if (p == "color") {
            testo = v;
        } else if (p == "background-color" || p == "background") {
            sfondo = v;
        } else if (p == "font-family") {
            letto.grezzi.push_back(primoCarattere(v));
        } else if (p == "font") {
            // The shorthand names its families after the size; it sets neither size nor weight.
            if (auto m = Testo::Regex(schemaFont, Testo::Regex::senzaMaiuscole).prima(v, inizioFont(v)))
                letto.grezzi.push_back(primoCarattere((*m)[1]));
        } else if (p == "font-size") {
            px = dimensione(v);
        } else if (p == "font-weight") {
            auto n = intero(v);
            grassetto = v.find("bold") != std::string_view::npos || (n && *n >= 700);
        }
    }

    if (testo && sfondo) {
        // Large text: 24px, or 14pt (18.66px) in bold.
        bool grande = px && (*px >= 24 || (*px >= 18.66 && grassetto));
        letto.coppie.push_back({std::string(*testo), std::string(*sfondo), grande ? "3" : "4.5"});
    }
}

} // namespace interno

std::optional<double> dimensione(std::string_view valore) {
    // ^([0-9.]+)(px|rem|em|pt)$ in either case, on the value without blanks at its ends,
    // read by hand (it runs for every font size): "$" is the end, or a line end that
    // closes the text.
    const std::string s = Testo::senzaBlank(valore);
    const std::string_view t = s;
    size_t n = 0;
    while (n < t.size() && ((t[n] >= '0' && t[n] <= '9') || t[n] == '.')) ++n;
    if (n == 0) return std::nullopt;
    static constexpr std::string_view fineRiga[] = {"", "\n", "\v", "\f", "\r", "\r\n", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    for (std::string_view unita : {"px", "rem", "em", "pt"}) {
        // In either case: no character outside ASCII folds to these letters.
        std::string_view resto = t.substr(n, unita.size());
        if (!std::equal(unita.begin(), unita.end(), resto.begin(), resto.end(),
                        [](char u, char c) { return u == c || u == (c | 0x20); }))
            continue;
        if (std::find(std::begin(fineRiga), std::end(fineRiga), t.substr(n + unita.size())) == std::end(fineRiga))
            return std::nullopt;
        auto v = decimale(t.substr(0, n));
        if (!v) return std::nullopt;
        if (unita == "px") return *v;
        if (unita == "pt") return *v * 4 / 3;
        return *v * 16;
    }
    return std::nullopt;
}

void leggiBlocco(const Blocco& blocco, LettoMarchio& letto) {
    std::vector<interno::Voce> v;
    v.reserve(blocco.size());
    for (const auto& [p, valore] : blocco) v.push_back({p, valore, 0});
    interno::leggiVoci(v, nullptr, letto);
}

} // namespace velmora::Marchio
