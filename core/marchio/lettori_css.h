#pragma once
// Readers for the text formats of the web: style sheets, pages and templates, SVG drawings.
// They work on text the caller has already read, only append to the LettoMarchio they are
// given, and never fail: text that is not CSS or HTML just yields less. Documents are
// searched with fixed patterns, never parsed as CSS, HTML or XML.

#include "marchio/record.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Marchio {

// (property, value): the property in lower case, the value trimmed of white space and line
// breaks at both ends and otherwise as written ("!important" and case kept).
using Dichiarazione = std::pair<std::string, std::string>;
// The declarations of one rule, in the order written.
using Blocco = std::vector<Dichiarazione>;

// Custom properties that name a brand colour (--primary, --color-accent, --main-color...)
// and a font (--font, --font-heading, --ff-body...). Searched case-sensitively in the
// lower-case property name.
inline constexpr std::string_view variabiliMarchio =
    "^--(?:color-|colore-|colour-|brand-|c-)?(primary|primario|accent|accento|brand|marchio|secondary|"
    "secondario|main|principale)(?:-color|-colore)?$";
inline constexpr std::string_view variabiliCaratteri = "^--(?:font|carattere|caratteri|typeface|ff)(?:-[a-z0-9-]+)?$";

// The declarations of a text split at ";": pieces without ":" or whose property is not a
// CSS name (at most two "-", a letter, then letters, digits, "_" and "-") are skipped.
std::vector<Dichiarazione> dichiarazioni(std::string_view testo);

// The declaration blocks of a style sheet, comments removed and nested rules flattened;
// blocks without declarations are left out. Braces in quotes are not told apart.
std::vector<Blocco> blocchi(std::string_view foglio);

// A font size in pixels: a number with px, rem, em or pt (1rem = 1em = 16px, 1pt = 4/3px).
std::optional<double> dimensione(std::string_view valore);

// What one block contributes: custom properties, colours, first font families, brand
// colours and fonts of custom properties, and the block's text/background pair.
void leggiBlocco(const Blocco& blocco, LettoMarchio& letto);

// The font families of the links to the public web-font service in the text, in order,
// repeats kept.
std::vector<std::string> googleFonts(std::string_view testo);

// A whole style sheet: every block through leggiBlocco, then the web-font families of the
// text into `caratteri`. Same result as doing those steps by hand, only faster: use it.
void leggiCSS(std::string_view foglio, LettoMarchio& letto);

// A page or template (svg false) or an SVG drawing (svg true): style elements, style
// attributes, colour attributes, SVG font-family attributes and web-font links.
void leggiHTML(std::string_view pagina, LettoMarchio& letto, bool svg);

} // namespace velmora::Marchio
