#pragma once
// Font names: the first family of a font list, the display name of a font, the key under
// which two spellings of one font compare equal, and whether a name counts as a font.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Marchio {

// Lower-case names that are never a font.
inline constexpr std::array<std::string_view, 24> generici{
    "serif",     "sans-serif", "monospace",    "cursive",    "fantasy", "system-ui",
    "ui-sans-serif", "ui-serif", "ui-monospace", "ui-rounded", "emoji", "math",
    "fangsong",  "inherit",    "initial",      "unset",      "revert",  "revert-layer",
    "-apple-system", "blinkmacsystemfont", "auto", "none", "normal", "symbol",
};

// Style words stripped from the end of a key; the order decides which goes first
// ("psmt" before "mt" and "ps").
inline constexpr std::array<std::string_view, 23> stili{
    "bolditalic", "boldoblique", "semibolditalic", "semibold", "demibold", "extrabold",
    "ultrabold",  "extralight",  "ultralight",     "regular",  "bold",     "italic",
    "oblique",    "light",       "medium",         "black",    "heavy",    "thin",
    "book",       "condensed",   "psmt",           "mt",       "ps",
};

// The first family of a font-family value; a leading var(...) reference is kept whole.
std::string primoCarattere(std::string_view valore);

// The display name of a raw font name: quotes, entities, a subset prefix and a style
// suffix after "-" removed.
std::string nomeCarattere(std::string_view nome);

// Two font names are the same font exactly when their keys are equal.
std::string chiave(std::string_view nome);

// Whether a name counts as a font: not empty, not generic, not a theme or custom-property
// reference, a key of at least two characters, at most 60 characters.
bool valido(std::string_view nome);

// The display name of a raw name when it counts as a font. A generic family is refused
// before the display name is made: that cuts at "-", and "sans-serif" would otherwise
// come out as a font named "sans".
std::optional<std::string> carattere(std::string_view nome);

} // namespace velmora::Marchio
