#pragma once
// Small text readers shared by the brand check: user-perceived characters and decimal
// numbers. Numbers never go through the process locale (the application runs with an
// Italian one, where "1.5" would read as 1).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Marchio {

// The text split into user-perceived characters (extended grapheme clusters).
std::vector<std::string_view> grafemi(std::string_view s);

// A decimal number written with an optional sign, digits, an optional decimal point and an
// optional exponent, as the whole text. Nothing for anything else, infinities and NaN
// included, and for a value too large for a double.
std::optional<double> decimale(std::string_view s);

} // namespace velmora::Marchio
