#pragma once
// Collecting the matches of a pattern, as every reader of the brand check does.

#include "base/regex.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::Marchio {

// Every non-overlapping match of the pattern (ICU syntax) in the text, from the start:
// the whole match, then each capture group in order, the empty text for a group that took
// no part. A pattern that does not compile gives the empty list. Case-insensitive unless
// other options are given.
std::vector<std::vector<std::string>> tutte(std::string_view schema, std::string_view testo,
                                            unsigned opzioni = Testo::Regex::senzaMaiuscole);

} // namespace velmora::Marchio
