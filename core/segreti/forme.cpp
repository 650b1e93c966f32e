// Passwords of URLs and database addresses, and tokens and hashes of published shapes
// (tabelle.h), each found whole on the text as it came: a part of one that another rule
// hides too joins its mask.

#include "segreti/interno.h"
#include "segreti/segreti.h"
#include "segreti/tabelle.h"

#include "base/regex.h"

#include <vector>

namespace velmora::Segreti::interno {

namespace {

using velmora::Testo::Corrispondenza;
using velmora::Testo::Regex;

// Whether the text holds a run of 32 hexadecimal digits.
bool haCorsaEsadecimale(std::string_view t) {
    size_t corsa = 0;
    for (char c : t) {
        corsa = cifra(c) || (c >= 'a' && c <= 'f') ? corsa + 1 : 0;
        if (corsa == 32) return true;
    }
    return false;
}

const std::vector<Regex>& regole() {
    static const std::vector<Regex> r = [] {
        std::vector<Regex> v;
        for (const auto& f : forme) v.emplace_back(f.schema);
        return v;
    }();
    return r;
}

} // namespace

std::vector<Tratto> formePubblicate(const Letto& t) {
    std::vector<Tratto> r;
    const Regex::TestoComune comune(t);
    const auto& schemi = regole();
    for (size_t i = 0; i < schemi.size(); ++i) {
        const auto& f = forme[i];
        if (f.segno.empty() ? !haCorsaEsadecimale(t) : t.find(f.segno) == std::string_view::npos) continue;
        // Ample for these linear patterns; a shape that cannot finish hides the whole text.
        Regex schema = schemi[i];
        schema.limite(lavoroPer(t));
        const bool finito = schema.perOgni(t, [&](const Corrispondenza& c) {
            if (f.gruppo == 0) {
                r.emplace_back(c.inizio, c.fine);
            } else {
                // The group ends where the match does, but for what follows it ("@").
                const std::string g = c[static_cast<size_t>(f.gruppo)];
                // A password that only refers to one kept elsewhere (${password}, $TOKEN)
                // is code.
                if (riferimento(g)) return true;
                const size_t fine = c.fine - (c[0].size() - c[0].rfind(g) - g.size());
                // A text masked before: the mask is no password.
                if (t.substr(fine - g.size()).starts_with(nascosto)) return true;
                aggiungi(r, fine - g.size(), fine);
            }
            return true;
        });
        if (!finito) return {Tratto{0, t.size()}};
    }
    return r;
}

} // namespace velmora::Segreti::interno
