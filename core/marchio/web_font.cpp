// Font families of links to the public web-font service.
#include "marchio/lettori_css.h"

#include "base/regex.h"
#include "base/testo.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"
#include "marchio/lettori_interno.h"

#include <array>

namespace velmora::Marchio {

namespace {

// Where the address of a link may start: before every "googleapi" in any mix of ASCII
// cases, "fonts." (no other character case-folds to the letters of "googleapi" alone, so a
// text without it holds no link). Most texts have none and are spared a search.
std::vector<size_t> forseLink(std::string_view t) {
    static constexpr std::string_view ago = "googleapi";
    constexpr size_t n = ago.size();
    // Horspool's search, comparing bytes with the ASCII case bit set.
    static const auto salti = [] {
        std::array<unsigned char, 256> s;
        s.fill(static_cast<unsigned char>(n));
        for (size_t i = 0; i + 1 < n; ++i) {
            s[static_cast<unsigned char>(ago[i])] = static_cast<unsigned char>(n - 1 - i);
            s[static_cast<unsigned char>(ago[i] & ~0x20)] = static_cast<unsigned char>(n - 1 - i);
        }
        return s;
    }();
    std::vector<size_t> posti;
    for (size_t i = 0; i + n <= t.size(); i += salti[static_cast<unsigned char>(t[i + n - 1])]) {
        size_t k = 0;
        while (k < n && (t[i + k] | 0x20) == ago[k]) ++k;
        size_t inizio;
        if (k == n && interno::forseParolaPrima(t, i, "fonts.", inizio)) posti.push_back(inizio);
    }
    return posti;
}

} // namespace

std::vector<std::string> googleFonts(std::string_view testo) {
    // The stylesheet address, older /css and newer /css2; the query ends at a quote, ")",
    // white space or ">".
    static constexpr std::string_view schemaLink = R"(fonts\.googleapis\.com/css2?\?([^"'\)\s>]+))";
    std::vector<std::string> r;
    for (const auto& m : interno::tutteDove(schemaLink, testo, forseLink(testo))) {
        std::string query = Testo::sostituisci(std::string(m[1]), "&amp;", "&");
        for (const auto& f : tutte(R"(family=([^&;"']+))", query)) {
            // Several families in one parameter; weights and styles follow a ":".
            for (const auto& pezzo : Testo::dividi(f[1], '|', false)) {
                std::string nome = pezzo.substr(0, pezzo.find(':'));
                nome = Testo::sostituisci(std::move(nome), "+", " ");
                nome = Testo::sostituisci(std::move(nome), "%20", " ");
                if (valido(nome)) r.push_back(std::move(nome));
            }
        }
    }
    return r;
}

} // namespace velmora::Marchio
