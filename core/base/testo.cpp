#include "base/testo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace velmora {

namespace {

icu::UnicodeString u(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string s8(const icu::UnicodeString& u) {
    std::string r;
    u.toUTF8String(r);
    return r;
}

const icu::Normalizer2& normNfc() {
    UErrorCode e = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFCInstance(e);
}

bool bianco(UChar32 c) { return u_isUWhiteSpace(c) || c == '\n' || c == '\r'; }

// Creating a break iterator costs far more than using one: one per thread, set to each
// text in turn; null when ICU cannot make one.
icu::BreakIterator* caratteri() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode e = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> b(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), e));
        return U_FAILURE(e) ? nullptr : std::move(b);
    }();
    return it.get();
}

} // namespace

bool Base::ordinePython(std::string_view a, std::string_view b) {
    // UTF-8 byte order equals code-point order; invalid text never reaches file lists.
    return a < b;
}

namespace Testo {

bool utf8Valido(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        // Eight bytes at a time while they are all ASCII: most texts are, and every read
        // file passes here.
        if (n - i >= 8) {
            uint64_t otto;
            std::memcpy(&otto, p + i, 8);
            if ((otto & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

std::string utf8Riparato(std::string bytes) {
    if (utf8Valido(bytes)) return bytes;
    // ICU replaces each maximal invalid subsequence with U+FFFD.
    return s8(u(bytes));
}

bool ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x80; });
}

std::string nfc(std::string_view s) {
    // ASCII text is its own normal form.
    if (ascii(s)) return std::string(s);
    UErrorCode e = U_ZERO_ERROR;
    icu::UnicodeString t = u(s);
    if (normNfc().isNormalized(t, e) && U_SUCCESS(e)) return std::string(s);
    e = U_ZERO_ERROR;
    return s8(normNfc().normalize(t, e));
}

bool uguali(std::string_view a, std::string_view b) { return a == b || nfc(a) == nfc(b); }

bool contiene(std::string_view pagliaio, std::string_view ago) {
    if (ago.empty()) return true;
    if (pagliaio.find(ago) != std::string_view::npos) return true;
    return nfc(pagliaio).find(nfc(ago)) != std::string::npos;
}

size_t scalari(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

size_t grafemi(std::string_view s) {
    // ASCII text: every character is one cluster, except that CR LF is one.
    bool ascii = true;
    size_t crlf = 0;
    for (size_t i = 0; i < s.size() && ascii; ++i) {
        ascii = static_cast<unsigned char>(s[i]) < 0x80;
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++crlf;
    }
    if (ascii) return s.size() - crlf;
    icu::BreakIterator* it = caratteri();
    if (!it) return scalari(s);
    icu::UnicodeString t = u(s);
    it->setText(t);
    size_t n = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE) ++n;
    return n;
}

std::string prefisso(std::string_view s, size_t n) {
    size_t i = 0, contati = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (contati == n) break;
            ++contati;
        }
        ++i;
    }
    return std::string(s.substr(0, i));
}

std::string prefissoGrafemi(std::string_view s, size_t n) {
    if (n == 0) return std::string();
    icu::BreakIterator* it = caratteri();
    if (!it) return prefisso(s, n);
    icu::UnicodeString t = u(s);
    it->setText(t);
    it->first();
    int32_t fine = 0;
    for (size_t i = 0; i < n; ++i) {
        int32_t p = it->next();
        if (p == icu::BreakIterator::DONE) return std::string(s);
        fine = p;
    }
    if (fine >= t.length()) return std::string(s);
    return s8(t.tempSubString(0, fine));
}

std::string accorciato(std::string_view s, size_t n) {
    // A few scalars per character are plenty.
    std::string r = prefissoGrafemi(prefisso(s, n * 16), n);
    if (r.size() < s.size()) r += "\u2026";
    return r;
}

std::vector<std::string> dividi(std::string_view s, char sep, bool tieniVuoti) {
    std::vector<std::string> r;
    size_t inizio = 0;
    while (true) {
        size_t p = s.find(sep, inizio);
        std::string_view pezzo = s.substr(inizio, p == std::string_view::npos ? std::string_view::npos : p - inizio);
        if (tieniVuoti || !pezzo.empty()) r.emplace_back(pezzo);
        if (p == std::string_view::npos) break;
        inizio = p + 1;
    }
    return r;
}

std::vector<std::string> righe(std::string_view s) { return dividi(s, '\n', true); }

std::string senzaSpazi(std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

std::string senzaBianchi(std::string_view s) { return std::string(rifila(s, bianco)); }

std::string senzaBlank(std::string_view s) {
    return std::string(rifila(s, [](UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }));
}

std::string minuscole(std::string_view s) {
    bool ascii = true;
    for (unsigned char c : s) ascii &= c < 0x80;
    if (ascii) {
        std::string r(s);
        for (auto& c : r)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return r;
    }
    return s8(u(s).toLower(icu::Locale::getRoot()));
}

std::string maiuscole(std::string_view s) { return s8(u(s).toUpper(icu::Locale::getRoot())); }

std::string piegato(std::string_view s) { return s8(u(s).foldCase()); }

bool iniziaCon(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool finisceCon(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

std::string sostituisci(std::string s, std::string_view cosa, std::string_view con) {
    if (cosa.empty()) return s;
    size_t p = 0;
    while ((p = s.find(cosa, p)) != std::string::npos) {
        s.replace(p, cosa.size(), con);
        p += con.size();
    }
    return s;
}

std::string unisci(const std::vector<std::string>& pezzi, std::string_view sep) {
    std::string r;
    for (size_t i = 0; i < pezzi.size(); ++i) {
        if (i) r += sep;
        r += pezzi[i];
    }
    return r;
}

} // namespace Testo
} // namespace velmora
