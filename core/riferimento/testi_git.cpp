#include "riferimento/testi_git.h"

#include "base/testo.h"


namespace velmora::Confronto {

std::vector<std::string> dividiAlMassimo(std::string_view s, char sep, size_t volte) {
    std::vector<std::string> r;
    size_t inizio = 0;
    while (r.size() < volte) {
        size_t p = s.find(sep, inizio);
        if (p == std::string_view::npos) break;
        r.emplace_back(s.substr(inizio, p - inizio));
        inizio = p + 1;
    }
    r.emplace_back(s.substr(inizio));
    return r;
}

std::string chiaveTesto(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return Testo::nfc(s);
    return std::string(s); // plain ASCII is its own composed form
}

std::string senzaVirgolette(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::string(s);
    std::string_view corpo = s.substr(1, s.size() - 2);
    std::string r;
    for (size_t i = 0; i < corpo.size(); ++i) {
        if (corpo[i] != '\\' || i + 1 == corpo.size()) {
            r += corpo[i];
            continue;
        }
        char e = corpo[++i];
        auto ottale = [](char c) { return c >= '0' && c <= '7'; };
        if (ottale(e) && i + 2 < corpo.size() && ottale(corpo[i + 1]) && ottale(corpo[i + 2])) {
            // Three octal digits stand for one byte.
            r += static_cast<char>(((e - '0') << 6) | ((corpo[i + 1] - '0') << 3) | (corpo[i + 2] - '0'));
            i += 2;
            continue;
        }
        switch (e) {
        case 'a': r += '\a'; break;
        case 'b': r += '\b'; break;
        case 't': r += '\t'; break;
        case 'n': r += '\n'; break;
        case 'v': r += '\v'; break;
        case 'f': r += '\f'; break;
        case 'r': r += '\r'; break;
        default: r += e; // \" and \\ stand for themselves
        }
    }
    return r;
}

} // namespace velmora::Confronto
