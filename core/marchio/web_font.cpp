// Font families of links to the public web-font service.
#include "marchio/lettori_css.h"

#include "base/regex.h"
#include "base/testo.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"
#include "marchio/lettori_interno.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace velmora::Marchio {

namespace {

// Where the address of a link may start: before every "googleapi" in any mix of ASCII
// cases, "fonts." (no other character case-folds to the letters of "googleapi" alone, so a
// text without it holds no link). Most texts have none and are spared a search.
std::vector<size_t> forseLink(std::string_view t) {
    static constexpr std::string_view ago = "googleapi";
    constexpr size_t n = ago.size();
    std::vector<size_t> posti;
    // Bytes compared with the ASCII case bit set.
    auto prova = [&](size_t i) {
        size_t k = 0;
        while (k < n && (t[i + k] | 0x20) == ago[k]) ++k;
        size_t inizio;
        if (k == n && interno::forseParolaPrima(t, i, "fonts.", inizio)) posti.push_back(inizio);
    };
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight places at a time: only where the first and the last byte fit is the whole
        // word compared. A byte is zero in x where both fit; the test below flags every such
        // byte, and maybe a few more, which the comparison turns down.
        constexpr uint64_t uni = 0x0101010101010101ull, alti = 0x8080808080808080ull, caso = 0x2020202020202020ull;
        for (; i + n - 1 + 8 <= t.size(); i += 8) {
            uint64_t a, b;
            std::memcpy(&a, t.data() + i, 8);
            std::memcpy(&b, t.data() + i + n - 1, 8);
            const uint64_t x = ((a | caso) ^ (uni * static_cast<unsigned char>(ago.front()))) |
                               ((b | caso) ^ (uni * static_cast<unsigned char>(ago.back())));
            for (uint64_t z = (x - uni) & ~x & alti; z; z &= z - 1) prova(i + static_cast<size_t>(std::countr_zero(z)) / 8);
        }
    }
    for (; i + n <= t.size(); ++i) prova(i);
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
