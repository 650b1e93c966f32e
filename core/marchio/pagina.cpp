// Pages, templates and SVG drawings: style elements, style attributes, colour attributes,
// SVG font-family attributes and web-font links.
#include "marchio/lettori_css.h"

#include "base/regex.h"
#include "base/testo.h"
#include "marchio/font.h"
#include "marchio/lettori_interno.h"

namespace velmora::Marchio {

namespace {

constexpr std::string_view schemaStile = R"~(<style[^>]*>([\s\S]*?)</style>)~";
// An attribute named exactly "style", its value in double or single quotes.
constexpr std::string_view schemaAttributoStile = R"~(\sstyle\s*=\s*(?:"([^"]*)"|'([^']*)'))~";
constexpr std::string_view schemaColoriPagina = R"~(\s(?:bgcolor|color)\s*=\s*["']([^"']+)["'])~";
constexpr std::string_view schemaColoriSvg =
    R"~(\s(?:fill|stroke|stop-color|flood-color|lighting-color|color)\s*=\s*["']([^"']+)["'])~";
constexpr std::string_view schemaCaratteriSvg = R"~(\sfont-family\s*=\s*["']([^"']+)["'])~";

constexpr unsigned ci = Testo::Regex::senzaMaiuscole;

} // namespace

void leggiHTML(std::string_view pagina, LettoMarchio& letto, bool svg) {
    for (const auto& m : Testo::Regex(schemaStile, ci).tutte(pagina)) leggiCSS(m[1], letto);

    // The page's colours are searched once, and only when an attribute needs them.
    std::optional<interno::Colori> colori;
    auto coloriPagina = [&]() -> const interno::Colori& {
        if (!colori) colori.emplace(pagina);
        return *colori;
    };

    // Each style attribute is one block, so colour and background pair only on one element.
    std::vector<interno::Voce> v;
    std::deque<std::string> nomi;
    for (const auto& m : Testo::Regex(schemaAttributoStile, ci).tutte(pagina)) {
        // Both patterns end with the closing quote right after the value.
        size_t n = m[1].size() + m[2].size();
        size_t inizio = m.fine - 1 - n;
        v.clear();
        nomi.clear();
        interno::voci(pagina.substr(inizio, n), inizio, v, nomi);
        if (!v.empty()) interno::leggiVoci(v, &coloriPagina(), letto);
    }

    for (const auto& m : Testo::Regex(svg ? schemaColoriSvg : schemaColoriPagina, ci).tutte(pagina)) {
        size_t n = m[1].size();
        size_t inizio = m.fine - 1 - n;
        coloriPagina().di(pagina.substr(inizio, n), inizio, letto.colori);
    }

    if (svg)
        for (const auto& m : Testo::Regex(schemaCaratteriSvg, ci).tutte(pagina))
            letto.grezzi.push_back(primoCarattere(Testo::sostituisci(m[1], "&apos;", "'")));

    // Link elements and import rules; a style element's families come twice, which the
    // caller's removal of repeats absorbs.
    for (auto& f : googleFonts(pagina)) letto.caratteri.push_back(std::move(f));
}

} // namespace velmora::Marchio
