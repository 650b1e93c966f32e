#pragma once
// The brand check of one project: which brand it is measured against, the baseline taken
// at its first check, what is new since then (colours, fonts, hard-to-read text, images),
// and the user's decisions on the findings.

#include "base/elenco.h"
#include "marchio/record.h"
#include "marchio/scansione.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Marchio {

// Style-guide file names, tried in this order, compared without regard to case.
inline constexpr std::array<std::string_view, 26> guide{
    "STILE.md",         "stile.md",           "MARCHIO.md",    "marchio.md",     "BRAND.md",
    "brand.md",         "guida.md",           "GUIDA.md",      "guida-marchio.md", "guida-del-marchio.md",
    "guida-di-stile.md", "style-guide.md",    "STYLE.md",      "style.md",       "brand-guide.md",
    "palette.md",       "colori.md",          "colors.md",     "STILE.txt",      "stile.txt",
    "MARCHIO.txt",      "marchio.txt",        "guida.txt",     "brand.txt",      "style.txt",
    "style-guide.txt",
};

// A guide line names fonts only when it holds one of these words (case-insensitive).
inline constexpr std::string_view paroleCaratteri =
    R"(\b(caratter[ei]|font|fonts|typeface|typefaces|tipo di carattere)\b)";

// Words dropped from a capitalised run before it is taken as a font name.
inline constexpr std::array<std::string_view, 36> nonNomi{
    "titoli", "titolo", "testo",     "testi",      "titles", "title",  "headings", "heading", "body",
    "text",   "carattere", "caratteri", "font",    "fonts",  "typeface", "per",    "for",     "principale",
    "secondario", "main", "secondary", "il",       "la",     "the",    "solo",     "only",    "sempre",
    "always", "mai",    "never",     "colori",     "colore", "colors", "color",    "colours", "colour",
};

// The font names of one style-guide line, in the order found (repeats possible).
std::vector<std::string> caratteriInRiga(std::string_view riga);

// The first style guide in the folder (not its subfolders) that yields a colour or a font:
// its brand and its file name as it is on disk. Nothing when the folder cannot be listed
// or is a never-open folder; a guide that is not a regular file, or whose target lies in a
// never-open folder, is passed over.
std::optional<std::pair<Brand, std::string>> guidaScritta(const std::string& cartella);

// Today's local date, "yyyy-MM-dd".
std::string adesso();

// Some font of the brand has this key.
bool contiene(const Brand& marchio, const std::string& chiaveCarattere);

// The brand check of a project against its brand, the reference's style guide counting
// when a reference is given. The first check stores the baseline and reports nothing;
// later checks report what is new since then. Never fails. `elenco` as for raccogli.
EsitoMarchio controlla(const std::string& progetto, const std::optional<std::string>& riferimento = std::nullopt,
                       const std::vector<Base::FileElencato>* elenco = nullptr);
// The same from a scan of the project made beforehand (raccogli of it), for a caller that
// scanned it while it waited for something else.
EsitoMarchio controllaRaccolta(const std::string& progetto, const std::optional<std::string>& riferimento,
                               Raccolta raccolta);

// The user's decisions: each reads the state, changes one field, saves it whole.
// A colour or font becomes part of the brand (a contrast finding changes nothing).
void aggiungiAlMarchio(const std::string& progetto, const VoceMarchio& voce);
// The finding is intended: its colour, font or text/background pair is not reported again.
void voluto(const std::string& progetto, const VoceMarchio& voce);
// The brand shown becomes the project's confirmed brand.
void conferma(const std::string& progetto, const Brand& marchio);

// Where a finding was seen: its first file, "and others" when there are more.
std::string dove(const VoceMarchio& voce);

} // namespace velmora::Marchio
