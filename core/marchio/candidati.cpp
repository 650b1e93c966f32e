// Running a pattern only where a match can start.
#include "marchio/lettori_interno.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace velmora::Marchio::interno {

std::vector<Testo::Tratti> tutteDove(std::string_view schema, std::string_view testo,
                                     const std::vector<size_t>& posti) {
    return Testo::Regex(schema, Testo::Regex::senzaMaiuscole).trattiDove(testo, posti);
}

namespace {

// The characters outside ASCII whose full case folding is ASCII letters only: the only
// ones a case-insensitive match of an ASCII word can meet.
std::string_view piegaAscii(UChar32 c) {
    switch (c) {
    case 0x00DF: // sharp s
    case 0x1E9E:
        return "ss";
    case 0x017F: // long s
        return "s";
    case 0x212A: // Kelvin sign
        return "k";
    case 0xFB00:
        return "ff";
    case 0xFB01:
        return "fi";
    case 0xFB02:
        return "fl";
    case 0xFB03:
        return "ffi";
    case 0xFB04:
        return "ffl";
    case 0xFB05:
    case 0xFB06:
        return "st";
    default:
        return {};
    }
}

// A case-insensitive match of `parola` (ASCII lower-case letters and "-") at `k`: the end
// of the match, or nothing. `esatta` matches as the regex engine matches a literal: letters
// in either case, other ASCII exactly, and the characters outside ASCII whose full folding
// is ASCII letters only. Otherwise a non-letter also passes where its byte with 0x20 set
// equals the word's: more tries, never a missed match.
std::optional<size_t> parolaDa(std::string_view t, size_t k, std::string_view parola, bool esatta) {
    const auto* p = reinterpret_cast<const uint8_t*>(t.data());
    auto n = static_cast<int32_t>(t.size());
    size_t j = 0;
    while (j < parola.size()) {
        if (k >= t.size()) return std::nullopt;
        auto c = static_cast<unsigned char>(t[k]);
        if (c < 0x80) {
            const auto w = static_cast<unsigned char>(parola[j]);
            const bool uguale = esatta ? c == w || (w >= 'a' && w <= 'z' && c == w - ('a' - 'A')) : (c | 0x20) == w;
            if (!uguale) return std::nullopt;
            ++k;
            ++j;
            continue;
        }
        auto i = static_cast<int32_t>(k);
        UChar32 u;
        U8_NEXT(p, i, n, u);
        std::string_view piega = piegaAscii(u);
        // A folding that runs past the word's end cannot match: what follows the words in
        // the patterns is never a letter.
        if (piega.empty() || piega.size() > parola.size() - j || parola.substr(j, piega.size()) != piega)
            return std::nullopt;
        k = static_cast<size_t>(i);
        j += piega.size();
    }
    return k;
}

} // namespace

bool forseParola(std::string_view t, size_t k, std::string_view parola) {
    return parolaDa(t, k, parola, false).has_value();
}

namespace {

// \s of the regex engine: the White_Space characters, \v and U+0085 included.
bool spazio(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// The character that ends at byte `fine`, and where it starts.
UChar32 precedente(std::string_view t, size_t fine, size_t& inizio) {
    auto i = static_cast<int32_t>(fine);
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(t.data()), 0, i, c);
    inizio = static_cast<size_t>(i);
    return c;
}

} // namespace

bool forseParolaPrima(std::string_view t, size_t fine, std::string_view parola, size_t& inizio) {
    size_t j = parola.size(), k = fine;
    while (j > 0) {
        if (k == 0) return false;
        auto b = static_cast<unsigned char>(t[k - 1]);
        if (b < 0x80) {
            // Only letters match without regard to case: a carriage return is no "-".
            const auto w = static_cast<unsigned char>(parola[j - 1]);
            if (b != w && !(w >= 'a' && w <= 'z' && (b | 0x20) == w)) return false;
            --k;
            --j;
            continue;
        }
        size_t a;
        std::string_view piega = piegaAscii(precedente(t, k, a));
        if (piega.empty() || piega.size() > j || parola.substr(j - piega.size(), piega.size()) != piega) return false;
        k = a;
        j -= piega.size();
    }
    inizio = k;
    return true;
}

namespace {

// The character that starts at `k`, and where the next one starts; a byte that starts no
// valid character reads as a negative value, never white space.
UChar32 seguente(std::string_view t, size_t k, size_t& dopo) {
    auto i = static_cast<int32_t>(k);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(t.data()), i, static_cast<int32_t>(t.size()), c);
    dopo = static_cast<size_t>(i);
    return c;
}

size_t dopoSpazi(std::string_view t, size_t k) {
    while (k < t.size()) {
        size_t dopo;
        if (!spazio(seguente(t, k, dopo))) break;
        k = dopo;
    }
    return k;
}

// The match at `k`, if any.
std::optional<Testo::Tratti> valoreAttributo(std::string_view t, size_t k, const Attributi& g, bool stile) {
    if (k >= t.size()) return std::nullopt;
    size_t nome;
    if (!spazio(seguente(t, k, nome))) return std::nullopt;
    for (auto parola : g.nomi) {
        // At most one name matches here: none is another's start, even folded.
        auto fine = parolaDa(t, nome, parola, true);
        if (!fine) continue;
        size_t i = dopoSpazi(t, *fine);
        if (i >= t.size() || t[i] != '=') continue;
        i = dopoSpazi(t, i + 1);
        if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) continue;
        const char apre = t[i];
        // Quote bytes lie in no character outside ASCII, so bytes can be searched.
        const size_t chiude = stile ? t.find(apre, i + 1) : t.find_first_of("\"'", i + 1);
        if (chiude == std::string_view::npos || (!stile && chiude == i + 1)) continue;
        Testo::Tratti r;
        r.inizio = k;
        r.fine = chiude + 1;
        r.gruppi.emplace_back(t.substr(k, r.fine - k));
        std::string_view valore = t.substr(i + 1, chiude - i - 1);
        if (!stile)
            r.gruppi.emplace_back(valore);
        else if (apre == '"')
            r.gruppi.insert(r.gruppi.end(), {valore, std::nullopt});
        else
            r.gruppi.insert(r.gruppi.end(), {std::nullopt, valore});
        return r;
    }
    return std::nullopt;
}

} // namespace

std::vector<size_t> forseStile(std::string_view t) {
    std::vector<size_t> posti;
    for (size_t i = t.find('<'); i != std::string_view::npos; i = t.find('<', i + 1))
        if (forseParola(t, i + 1, "style")) posti.push_back(i);
    return posti;
}

std::vector<Testo::Tratti> elementiStile(std::string_view t, const std::vector<size_t>& posti) {
    std::vector<Testo::Tratti> r;
    for (size_t i : posti) {
        if (!r.empty() && i < r.back().fine) continue; // matches do not overlap
        if (i >= t.size() || t[i] != '<') continue;
        auto dopoNome = parolaDa(t, i + 1, "style", true);
        if (!dopoNome) continue;
        Testo::Tratti m;
        m.inizio = i;
        // The first ">" ends the tag; the shortest text to a closing tag follows it.
        size_t chiude = t.find('>', *dopoNome), fine = std::string_view::npos;
        for (size_t k = chiude == std::string_view::npos ? chiude : t.find("</", chiude + 1); k != std::string_view::npos;
             k = t.find("</", k + 1)) {
            auto f = parolaDa(t, k + 2, "style", true);
            if (f && *f < t.size() && t[*f] == '>') {
                m.fine = *f + 1;
                m.gruppi = {t.substr(i, m.fine - i), t.substr(chiude + 1, k - chiude - 1)};
                fine = k;
                break;
            }
        }
        if (fine == std::string_view::npos) {
            // No closing tag: the rest of the text, and no group.
            m.fine = t.size();
            m.gruppi = {t.substr(i), std::nullopt};
        }
        r.push_back(std::move(m));
    }
    return r;
}

std::string schemaAttributi(const Attributi& gruppo, bool stile) {
    std::string s = "\\s(?:";
    for (size_t i = 0; i < gruppo.nomi.size(); ++i) {
        if (i) s += '|';
        s += gruppo.nomi[i];
    }
    s += ')';
    s += stile ? schemaValoreStile : schemaValoreCitato;
    return s;
}

std::vector<Testo::Tratti> valoriAttributi(std::string_view t, const Attributi& gruppo, bool stile) {
    std::vector<Testo::Tratti> r;
    size_t libero = 0; // as the engine's search: matches do not overlap
    for (size_t i : gruppo.posti) {
        if (i < libero || i > t.size()) continue;
        auto m = valoreAttributo(t, i, gruppo, stile);
        if (!m) continue;
        libero = m->fine;
        r.push_back(std::move(*m));
    }
    return r;
}

void attributi(std::string_view t, std::span<Attributi> gruppi) {
    for (size_t e = t.find('='); e != std::string_view::npos; e = t.find('=', e + 1)) {
        // Back over the white space before "=": the name ends where it stops.
        size_t fine = e;
        while (fine > 0) {
            size_t a;
            if (!spazio(precedente(t, fine, a))) break;
            fine = a;
        }
        for (auto& g : gruppi)
            for (auto nome : g.nomi) {
                size_t inizio, a;
                if (forseParolaPrima(t, fine, nome, inizio) && inizio > 0 && spazio(precedente(t, inizio, a))) {
                    g.posti.push_back(a);
                    break;
                }
            }
    }
}

std::optional<std::vector<Testo::Tratti>> funzioniColore(std::string_view t, const std::vector<size_t>& posti) {
    std::vector<Testo::Tratti> r;
    size_t libero = 0; // as the engine's search: matches do not overlap
    for (size_t k : posti) {
        if (k < libero || k >= t.size()) continue;
        if (t[k] == '#') return std::nullopt; // the hexadecimal alternative is not read here
        std::optional<size_t> nome = parolaDa(t, k, "rgb", true);
        if (!nome) nome = parolaDa(t, k, "hsl", true);
        if (!nome) continue;
        // "a?" then "(": no character outside ASCII folds to either.
        size_t i = *nome;
        if (i + 1 < t.size() && (t[i] == 'a' || t[i] == 'A') && t[i + 1] == '(') ++i;
        if (i >= t.size() || t[i] != '(') continue;
        if (k > 0) {
            // \b: the character before is no word character. Outside ASCII the engine's own
            // rules (marks passed over, its word set) decide.
            const auto c = static_cast<unsigned char>(t[k - 1]);
            if (c >= 0x80) return std::nullopt;
            if ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_') continue;
        }
        // \s* then [^)]* up to the first ")": a ")" byte lies in no character outside ASCII.
        // With none left, no later place can match either.
        const size_t dentro = dopoSpazi(t, i + 1), chiude = t.find(')', dentro);
        if (chiude == std::string_view::npos) break;
        Testo::Tratti m;
        m.inizio = k;
        m.fine = chiude + 1;
        m.gruppi = {t.substr(k, m.fine - k), std::nullopt, t.substr(k, i - k), t.substr(dentro, chiude - dentro)};
        libero = m.fine;
        r.push_back(std::move(m));
    }
    return r;
}

} // namespace velmora::Marchio::interno
