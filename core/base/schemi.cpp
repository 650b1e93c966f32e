#include "base/schemi.h"

#include "base/percorsi.h"
#include "base/testo.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace velmora::Base {

namespace {

std::u32string punti(std::string_view s) {
    std::u32string r;
    r.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        r.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
    }
    return r;
}

// The class name in ASCII; anything else names no class.
template <class C> std::string nomeClasse(std::basic_string_view<C> nome) {
    std::string r;
    for (C c : nome) {
        if (static_cast<char32_t>(c) >= 0x80) return {};
        r += static_cast<char>(c);
    }
    return r;
}

bool classe(const std::string& nome, char32_t c) {
    auto u = static_cast<UChar32>(c);
    if (nome == "alpha") return u_isalpha(u);
    if (nome == "digit") return u_isdigit(u);
    if (nome == "alnum") return u_isalnum(u);
    if (nome == "upper") return u_isupper(u);
    if (nome == "lower") return u_islower(u);
    if (nome == "space") return u_isspace(u);
    if (nome == "blank") return u_isblank(u);
    if (nome == "punct") return u_ispunct(u);
    if (nome == "xdigit") return u_isxdigit(u);
    if (nome == "cntrl") return u_iscntrl(u);
    if (nome == "print") return u_isprint(u);
    if (nome == "graph") return u_isgraph(u);
    return false;
}

// The matching works on code points; a text of ASCII bytes is its own code points, so it
// is matched as it is, without a decoded copy (C is char32_t or, for ASCII, char).
template <class C> using Vista = std::basic_string_view<C>;

// A bracket expression at schema[i] (just after "["). Sets `fine` to the index after the
// closing "]"; false when there is none, so the "[" is taken literally.
template <class C> bool parentesi(Vista<C> s, size_t i, C c, bool& corrisponde, size_t& fine) {
    bool negata = false;
    if (i < s.size() && (s[i] == C('!') || s[i] == C('^'))) {
        negata = true;
        ++i;
    }
    bool trovato = false;
    bool primo = true;
    const C chiusura[] = {C(':'), C(']')};
    while (i < s.size()) {
        C a = s[i];
        if (a == C(']') && !primo) {
            corrisponde = trovato != negata;
            fine = i + 1;
            return true;
        }
        primo = false;
        if (a == C('[') && i + 1 < s.size() && s[i + 1] == C(':')) {
            size_t chiusa = s.find(Vista<C>(chiusura, 2), i + 2);
            if (chiusa != Vista<C>::npos) {
                if (classe(nomeClasse(s.substr(i + 2, chiusa - i - 2)), static_cast<char32_t>(c))) trovato = true;
                i = chiusa + 2;
                continue;
            }
        }
        if (a == C('\\') && i + 1 < s.size()) a = s[++i];
        ++i;
        if (i + 1 < s.size() && s[i] == C('-') && s[i + 1] != C(']')) {
            C b = s[i + 1];
            i += 2;
            if (b == C('\\') && i < s.size()) b = s[i++];
            if (a <= c && c <= b) trovato = true;
        } else if (a == c) {
            trovato = true;
        }
    }
    return false;
}

template <class C> bool confronta(Vista<C> t, Vista<C> s) {
    size_t ti = 0, si = 0;
    size_t stellaS = Vista<C>::npos, stellaT = 0;
    while (ti < t.size()) {
        if (si < s.size()) {
            C p = s[si];
            if (p == C('*')) {
                while (si < s.size() && s[si] == C('*')) ++si;
                if (si == s.size()) return true;
                stellaS = si;
                stellaT = ti;
                continue;
            }
            if (p == C('?')) {
                ++si, ++ti;
                continue;
            }
            if (p == C('[')) {
                bool ok = false;
                size_t fine = 0;
                if (parentesi(s, si + 1, t[ti], ok, fine)) {
                    if (ok) {
                        si = fine, ++ti;
                        continue;
                    }
                } else if (t[ti] == C('[')) {
                    ++si, ++ti;
                    continue;
                }
            } else if (p == C('\\')) {
                if (si + 1 < s.size() && s[si + 1] == t[ti]) {
                    si += 2, ++ti;
                    continue;
                }
            } else if (p == t[ti]) {
                ++si, ++ti;
                continue;
            }
        }
        // Mismatch: let the last "*" take one more character, or fail.
        if (stellaS == Vista<C>::npos) return false;
        si = stellaS;
        ti = ++stellaT;
    }
    while (si < s.size() && s[si] == C('*')) ++si;
    return si == s.size();
}

bool ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

bool combacia(std::string_view testo, std::string_view schema) {
    // A pattern that ends in an ordinary ASCII character matches only a text that ends in
    // it: most texts fail here, before the pattern is walked.
    if (!schema.empty()) {
        const char u = schema.back();
        if (static_cast<unsigned char>(u) < 0x80 && u != '*' && u != '?' && u != '[' && u != ']' && u != '\\' &&
            (testo.empty() || testo.back() != u))
            return false;
    }
    if (letterale(schema)) return testo == schema;
    if (ascii(testo) && ascii(schema)) return confronta<char>(testo, schema);
    const std::u32string t = punti(testo), s = punti(schema);
    return confronta<char32_t>(t, s);
}

bool letterale(std::string_view schema) { return schema.find_first_of("*?[\\") == std::string_view::npos; }

bool corrisponde(std::string_view percorso, const std::vector<std::string>& schemi) {
    size_t barra = percorso.rfind('/');
    std::string_view ultimo = barra == std::string_view::npos ? percorso : percorso.substr(barra + 1);
    for (const auto& s : schemi) {
        if (combacia(percorso, s)) return true;
        if (s.find('/') == std::string::npos && combacia(ultimo, s)) return true;
    }
    return false;
}

bool escluso(std::string_view percorso, const std::vector<std::string>& esclusioni) {
    for (std::string_view e : esclusioni) {
        while (!e.empty() && e.back() == '/') e.remove_suffix(1);
        // The path itself or a folder above it (an empty exclusion is no folder), else a pattern.
        if ((!e.empty() && Percorso::dentro(percorso, e)) || combacia(percorso, e)) return true;
    }
    return false;
}

} // namespace velmora::Base
