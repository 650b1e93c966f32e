#include "base/schemi.h"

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

bool classe(const std::u32string& nome, char32_t c) {
    auto u = static_cast<UChar32>(c);
    if (nome == U"alpha") return u_isalpha(u);
    if (nome == U"digit") return u_isdigit(u);
    if (nome == U"alnum") return u_isalnum(u);
    if (nome == U"upper") return u_isupper(u);
    if (nome == U"lower") return u_islower(u);
    if (nome == U"space") return u_isspace(u);
    if (nome == U"blank") return u_isblank(u);
    if (nome == U"punct") return u_ispunct(u);
    if (nome == U"xdigit") return u_isxdigit(u);
    if (nome == U"cntrl") return u_iscntrl(u);
    if (nome == U"print") return u_isprint(u);
    if (nome == U"graph") return u_isgraph(u);
    return false;
}

// A bracket expression at schema[i] (just after "["). Sets `fine` to the index after the
// closing "]"; false when there is none, so the "[" is taken literally.
bool parentesi(const std::u32string& s, size_t i, char32_t c, bool& corrisponde, size_t& fine) {
    bool negata = false;
    if (i < s.size() && (s[i] == U'!' || s[i] == U'^')) {
        negata = true;
        ++i;
    }
    bool trovato = false;
    bool primo = true;
    while (i < s.size()) {
        char32_t a = s[i];
        if (a == U']' && !primo) {
            corrisponde = trovato != negata;
            fine = i + 1;
            return true;
        }
        primo = false;
        if (a == U'[' && i + 1 < s.size() && s[i + 1] == U':') {
            size_t chiusa = s.find(U":]", i + 2);
            if (chiusa != std::u32string::npos) {
                if (classe(s.substr(i + 2, chiusa - i - 2), c)) trovato = true;
                i = chiusa + 2;
                continue;
            }
        }
        if (a == U'\\' && i + 1 < s.size()) a = s[++i];
        ++i;
        if (i + 1 < s.size() && s[i] == U'-' && s[i + 1] != U']') {
            char32_t b = s[i + 1];
            i += 2;
            if (b == U'\\' && i < s.size()) b = s[i++];
            if (a <= c && c <= b) trovato = true;
        } else if (a == c) {
            trovato = true;
        }
    }
    return false;
}

bool confronta(const std::u32string& t, const std::u32string& s) {
    size_t ti = 0, si = 0;
    size_t stellaS = std::u32string::npos, stellaT = 0;
    while (ti < t.size()) {
        if (si < s.size()) {
            char32_t p = s[si];
            if (p == U'*') {
                while (si < s.size() && s[si] == U'*') ++si;
                if (si == s.size()) return true;
                stellaS = si;
                stellaT = ti;
                continue;
            }
            if (p == U'?') {
                ++si, ++ti;
                continue;
            }
            if (p == U'[') {
                bool ok = false;
                size_t fine = 0;
                if (parentesi(s, si + 1, t[ti], ok, fine)) {
                    if (ok) {
                        si = fine, ++ti;
                        continue;
                    }
                } else if (t[ti] == U'[') {
                    ++si, ++ti;
                    continue;
                }
            } else if (p == U'\\') {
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
        if (stellaS == std::u32string::npos) return false;
        si = stellaS;
        ti = ++stellaT;
    }
    while (si < s.size() && s[si] == U'*') ++si;
    return si == s.size();
}

} // namespace

bool combacia(std::string_view testo, std::string_view schema) {
    bool semplice = true;
    for (char c : schema)
        if (c == '*' || c == '?' || c == '[' || c == '\\') semplice = false;
    if (semplice) return testo == schema;
    return confronta(punti(testo), punti(schema));
}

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
        if (percorso == e) return true;
        if (!e.empty() && percorso.size() > e.size() && percorso.substr(0, e.size()) == e && percorso[e.size()] == '/')
            return true;
        if (combacia(percorso, e)) return true;
    }
    return false;
}

} // namespace velmora::Base
