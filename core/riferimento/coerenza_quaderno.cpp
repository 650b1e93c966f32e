#include "riferimento/coerenza_quaderno.h"

#include "base/testo.h"
#include "riferimento/coerenza.h"
#include "riferimento/testi_git.h"

#include <algorithm>

namespace velmora::Coerenza {

namespace {

// Where the section opens: right after the heading text, in either canonically equivalent
// form of its "à" (precomposed, or "a" with a combining grave accent).
std::string_view dopoIntestazione(std::string_view testo) {
    const std::string composto(sezione);
    const std::string scomposto = Testo::sostituisci(composto, "\u00E0", "a\u0300");
    size_t migliore = std::string_view::npos, lunghezza = 0;
    for (const auto& forma : {composto, scomposto}) {
        size_t p = testo.find(forma);
        if (p < migliore) migliore = p, lunghezza = forma.size();
    }
    if (migliore == std::string_view::npos) return {};
    std::string_view resto = testo.substr(migliore + lunghezza);
    // The next level-two heading ends it; deeper headings do not.
    return resto.substr(0, resto.find("\n## "));
}

// Lines at line feeds. A carriage return and a line feed make one character, so they do
// not divide: a notebook written with CRLF line ends is one long line here.
std::vector<std::string_view> righe(std::string_view s) {
    std::vector<std::string_view> r;
    size_t inizio = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\n' || (i > 0 && s[i - 1] == '\r')) continue;
        if (i > inizio) r.push_back(s.substr(inizio, i - inizio));
        inizio = i + 1;
    }
    if (inizio < s.size()) r.push_back(s.substr(inizio));
    return r;
}

bool eStato(std::string_view t) {
    return std::find(stati.begin(), stati.end(), t) != stati.end();
}

std::string unisciDa(const std::vector<std::string>& colonne, size_t da) {
    if (da >= colonne.size()) return {};
    return Testo::unisci(
        std::vector<std::string>(colonne.begin() + static_cast<std::ptrdiff_t>(da), colonne.end()), " · ");
}

} // namespace

std::vector<RigaNovita> leggiNovita(std::string_view testo) {
    std::vector<RigaNovita> r;
    for (std::string_view riga : righe(dopoIntestazione(testo))) {
        // The first two characters are a hyphen and a blank: a blank that carries a
        // combining mark is another character.
        if (Testo::prefissoGrafemi(riga.substr(0, 64), 2) != "- ") continue;
        std::vector<std::string> colonne;
        std::string_view resto = riga.substr(2);
        while (true) {
            size_t p = resto.find("\u00B7");
            colonne.push_back(Testo::senzaBlank(resto.substr(0, p)));
            if (p == std::string_view::npos) break;
            resto.remove_prefix(p + 2);
        }
        if (colonne.size() >= 3 && eStato(colonne[2]))
            r.push_back({colonne[1], Novita{colonne[0], colonne[2], unisciDa(colonne, 3)}});
        else if (colonne.size() >= 2 && eStato(colonne[1]))
            r.push_back({".", Novita{colonne[0], colonne[1], unisciDa(colonne, 2)}});
    }
    return r;
}

} // namespace velmora::Coerenza
