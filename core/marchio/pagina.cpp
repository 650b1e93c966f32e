// Pages, templates and SVG drawings: style elements, style attributes, colour attributes,
// SVG font-family attributes and web-font links.
#include "marchio/lettori_css.h"

#include "base/testo.h"
#include "marchio/font.h"
#include "marchio/lettori_interno.h"

namespace velmora::Marchio {

void leggiHTML(std::string_view pagina, LettoMarchio& letto, bool svg) {
    // Several patterns search the page: they share its form for the regex engine.
    Testo::Regex::TestoComune comune(pagina);
    for (const auto& m : interno::elementiStile(pagina, interno::forseStile(pagina)))
        if (m.gruppi[1]) leggiCSS(*m.gruppi[1], letto);

    interno::Attributi gruppi[] = {
        {{"style"}, {}},
        {svg ? std::vector<std::string_view>{"fill", "stroke", "stop-color", "flood-color", "lighting-color", "color"}
             : std::vector<std::string_view>{"bgcolor", "color"},
         {}},
        {svg ? std::vector<std::string_view>{"font-family"} : std::vector<std::string_view>{}, {}},
    };
    interno::attributi(pagina, gruppi);

    // Each style attribute is one block, so colour and background pair only on one element.
    // The blocks and the colour attributes are gathered first: their colours are found
    // with one search.
    interno::Riuso<std::vector<interno::Voce>> riuso;
    std::vector<interno::Voce>& v = *riuso;
    interno::Riuso<std::vector<size_t>> riusoFini;
    std::vector<size_t>& fini = *riusoFini;
    std::deque<std::string> nomi;
    for (const auto& m : interno::valoriAttributi(pagina, gruppi[0], true)) {
        // The pattern ends with the closing quote right after the value.
        size_t n = m[1].size() + m[2].size();
        size_t prima = v.size();
        interno::voci(pagina.substr(m.fine - 1 - n, n), v, nomi);
        if (v.size() > prima) fini.push_back(v.size());
    }
    size_t stili = v.size();
    for (const auto& m : interno::valoriAttributi(pagina, gruppi[1], false)) {
        size_t n = m[1].size();
        v.push_back({{}, pagina.substr(m.fine - 1 - n, n)});
    }

    interno::Colori trovati(v);
    size_t da = 0;
    for (size_t a : fini) {
        interno::leggiVoci(std::span(v).subspan(da, a - da), &trovati, letto);
        da = a;
    }
    for (size_t i = stili; i < v.size(); ++i) trovati.di(v[i], letto.colori);

    if (svg)
        for (const auto& m : interno::valoriAttributi(pagina, gruppi[2], false))
            letto.grezzi.push_back(primoCarattere(Testo::sostituisci(std::string(m[1]), "&apos;", "'")));

    // Link elements and import rules; a style element's families come twice, which the
    // caller's removal of repeats absorbs.
    for (auto& f : googleFonts(pagina)) letto.caratteri.push_back(std::move(f));
}

} // namespace velmora::Marchio
