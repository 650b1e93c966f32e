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

namespace velmora::Marchio {

namespace interno {

namespace {

// What the first alternative of the colour pattern, #([0-9a-f]{8}|[0-9a-f]{6}|[0-9a-f]{3,4})
// (?![0-9a-z_-]) matched case-insensitively, takes at the "#" at `k`: the number of digits,
// 0 for no match. The alternatives are tried in order (8, 6, then 4 before 3); the
// look-ahead refuses a following letter, digit, "_" or "-", and the two characters outside
// ASCII that fold to letters: U+017F (to "s") and U+212A (to "k").
size_t cifreEsadecimali(std::string_view t, size_t k) {
    auto esa = [](unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); };
    size_t n = 0;
    while (n < 8 && k + 1 + n < t.size() && esa(static_cast<unsigned char>(t[k + 1 + n]))) ++n;
    auto libera = [&](size_t dopo) {
        if (dopo >= t.size()) return true;
        auto c = static_cast<unsigned char>(t[dopo]);
        if (c < 0x80) return !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '-');
        // U+017F is C5 BF, U+212A is E2 84 AA in UTF-8.
        std::string_view resto = t.substr(dopo);
        return resto.substr(0, 2) != "\xC5\xBF" && resto.substr(0, 3) != "\xE2\x84\xAA";
    };
    for (size_t m : {8u, 6u, 4u, 3u})
        if (n >= m && libera(k + 1 + m)) return m;
    return 0;
}

} // namespace

Colori::Colori(std::span<Voce> voci) {
    // Every notation holds "#" or "("; a value with neither has no colour and is left out.
    // ";" before and after each value stops no hexadecimal colour and starts no word, as
    // the start and end of the value alone would.
    for (auto& v : voci) {
        if (v.valore.find_first_of("#(") == std::string_view::npos) {
            v.inizio = std::string_view::npos;
            continue;
        }
        unito_ += ';';
        v.inizio = unito_.size();
        unito_ += v.valore;
    }
    if (unito_.empty()) return;
    // A match starts at "#" or at the "r" or "h" of a function name (in either case; no
    // other character folds to them). The functions go to the regex engine, tried only at
    // those places; the hexadecimal form, by far the most common, is read here exactly as
    // the pattern's first alternative reads it. A "#" inside a function's match is part of
    // that match, and a hexadecimal match holds no "r" or "h", so the two merge in order.
    std::vector<size_t> funzioni, cancelletti;
    for (size_t k = 0; k < unito_.size(); ++k) {
        const char c = unito_[k];
        if (c == '#')
            cancelletti.push_back(k);
        else if (((c | 0x20) == 'r' && forseParola(unito_, k, "rgb")) ||
                 ((c | 0x20) == 'h' && forseParola(unito_, k, "hsl")))
            funzioni.push_back(k);
    }
    auto aggiungi = [&](size_t inizio, size_t fine, const std::vector<std::string>& gruppi) {
        auto c = coloreDa(gruppi);
        trovati_.push_back({inizio, fine, c ? std::optional(std::move(c->first)) : std::nullopt});
    };
    auto f = funzioni.empty() ? std::vector<Testo::Corrispondenza>{}
                              : Testo::Regex(schemaColore, Testo::Regex::senzaMaiuscole).tutteDove(unito_, funzioni);
    size_t j = 0;
    for (size_t k : cancelletti) {
        for (; j < f.size() && f[j].inizio < k; ++j) {
            if (f[j].fine > k) break; // this "#" lies inside the function's match
            aggiungi(f[j].inizio, f[j].fine, {f[j][0], f[j][1], f[j][2], f[j][3]});
        }
        if (j < f.size() && f[j].inizio < k) continue;
        if (size_t n = cifreEsadecimali(unito_, k))
            aggiungi(k, k + 1 + n, {unito_.substr(k, n + 1), unito_.substr(k + 1, n), "", ""});
    }
    for (; j < f.size(); ++j) aggiungi(f[j].inizio, f[j].fine, {f[j][0], f[j][1], f[j][2], f[j][3]});
}

void Colori::di(const Voce& voce, std::vector<std::string>& colori) const {
    if (voce.inizio == std::string_view::npos || voce.valore.empty()) return;
    size_t inizio = voce.inizio, fine = inizio + voce.valore.size();
    auto primo = std::partition_point(trovati_.begin(), trovati_.end(), [&](const Trovato& t) { return t.fine <= inizio; });
    for (auto it = primo; it != trovati_.end() && it->inizio < fine; ++it) {
        if (it->inizio < inizio || it->fine > fine) {
            // A match across the edge (an unclosed "rgb(" running on): search the value alone.
            for (auto& c : coloriIn(voce.valore)) colori.push_back(std::move(c));
            return;
        }
    }
    for (auto it = primo; it != trovati_.end() && it->inizio < fine; ++it)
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

} // namespace

void leggiVoci(std::span<const Voce> blocco, const Colori* colori, LettoMarchio& letto) {
    static constexpr std::string_view schemaFont =
        R"([0-9.]+(?:px|rem|em|pt|%)(?:\s*/\s*[0-9.a-z%]+)?\s+(.+)$)";
    std::optional<std::string_view> testo, sfondo;
    std::optional<double> px;
    bool grassetto = false;
    std::vector<std::string> trovati;

    for (const auto& voce : blocco) {
        std::string_view p = voce.proprieta, v = voce.valore;
        trovati.clear();
        if (colori)
            colori->di(voce, trovati);
        else if (!v.empty())
            trovati = coloriIn(v);

        bool variabile = p.starts_with("--");
        bool carattere = variabile && forseCarattere(p) && Testo::Regex(variabiliCaratteri).trova(p);
        if (variabile) {
            letto.variabili[std::string(p)].emplace_back(v);
            if (forseMarchio(p) && Testo::Regex(variabiliMarchio).trova(p))
                if (auto c = coloreSolido(v)) letto.principali.colori.push_back(std::move(*c));
            if (carattere && trovati.empty()) {
                if (auto nome = Marchio::carattere(primoCarattere(v)))
                    letto.principali.caratteri.push_back(std::move(*nome));
            }
        }
        // A font custom property never gives colours, even when its value is one.
        if (!carattere)
            for (auto& c : trovati) letto.colori.push_back(std::move(c));

        if (p == "color") {
            testo = v;
        } else if (p == "background-color" || p == "background") {
            sfondo = v;
        } else if (p == "font-family") {
            letto.grezzi.push_back(primoCarattere(v));
        } else if (p == "font") {
            // The shorthand names its families after the size; it sets neither size nor weight.
            if (auto m = Testo::Regex(schemaFont, Testo::Regex::senzaMaiuscole).prima(v))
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
    auto m = tutte(R"(^([0-9.]+)(px|rem|em|pt)$)", Testo::senzaBlank(valore));
    if (m.empty()) return std::nullopt;
    auto n = decimale(m[0][1]);
    if (!n) return std::nullopt;
    std::string unita = Testo::minuscole(m[0][2]);
    if (unita == "px") return *n;
    if (unita == "pt") return *n * 4 / 3;
    return *n * 16;
}

void leggiBlocco(const Blocco& blocco, LettoMarchio& letto) {
    std::vector<interno::Voce> v;
    v.reserve(blocco.size());
    for (const auto& [p, valore] : blocco) v.push_back({p, valore, 0});
    interno::leggiVoci(v, nullptr, letto);
}

} // namespace velmora::Marchio
