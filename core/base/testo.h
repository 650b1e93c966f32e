#pragma once
// Text kit: UTF-8 std::string everywhere, with Unicode done by ICU.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unicode/utf8.h>
#include <vector>

namespace velmora::Base {

// Code-point order: true when a comes strictly before b (a proper prefix first).
// For valid UTF-8 this is plain byte order.
bool ordinePython(std::string_view a, std::string_view b);

} // namespace velmora::Base

namespace velmora::Testo {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8Riparato(std::string bytes);
bool utf8Valido(std::string_view s);
// Every byte ASCII.
bool ascii(std::string_view s);

// Canonical composition (NFC); equality and keys under canonical equivalence go through it.
std::string nfc(std::string_view s);
bool uguali(std::string_view a, std::string_view b);
// Where `ago` occurs in `pagliaio` under canonical equivalence.
bool contiene(std::string_view pagliaio, std::string_view ago);

// Unicode scalar values, and user-perceived characters (grapheme clusters).
size_t scalari(std::string_view s);
size_t grafemi(std::string_view s);

// The first n scalars.
std::string prefisso(std::string_view s, size_t n);
// The first n user-perceived characters (grapheme clusters); all of it when shorter.
std::string prefissoGrafemi(std::string_view s, size_t n);
// The same with "…" after it when something was cut: a text of any size as a window can
// lay it out. Only the start of a long text is looked at.
std::string accorciato(std::string_view s, size_t n);

// Lines split at "\n" (a final empty piece after a trailing "\n" kept, as a split does).
std::vector<std::string> righe(std::string_view s);
std::vector<std::string> dividi(std::string_view s, char sep, bool tieniVuoti = true);

// Trimming: blanks are spaces and tabs; white space also takes line ends and every
// Unicode white-space character.
std::string senzaSpazi(std::string_view s);     // blanks only
std::string senzaBianchi(std::string_view s);   // white space and line ends
// Tabs and every Unicode space separator (the space, no-break space...); line ends stay.
std::string senzaBlank(std::string_view s);

// The part of s left when the code points that `togli` takes are cut off both ends; an
// invalid UTF-8 sequence ends the cut on its side. A view into s, nothing copied.
template <typename P> std::string_view rifila(std::string_view s, P togli) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t a = 0;
    while (a < n) {
        int32_t i = a;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0 || !togli(c)) break;
        a = i;
    }
    int32_t b = n;
    while (b > a) {
        int32_t i = b;
        UChar32 c;
        U8_PREV(p, 0, i, c);
        if (c < 0 || !togli(c)) break;
        b = i;
    }
    return s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
}

// Root-locale lower case and full case folding.
std::string minuscole(std::string_view s);
std::string maiuscole(std::string_view s);
std::string piegato(std::string_view s);

bool iniziaCon(std::string_view s, std::string_view p);
bool finisceCon(std::string_view s, std::string_view p);
std::string sostituisci(std::string s, std::string_view cosa, std::string_view con);
std::string unisci(const std::vector<std::string>& pezzi, std::string_view sep);

} // namespace velmora::Testo

namespace velmora::Base {
using Testo::utf8Riparato;
}
