#pragma once
// Small text helpers for reading Git's output and keying paths, for the reference
// checks and the questions that read Git's history.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Confronto {

// Split at `sep` at most `volte` times, empty parts kept ("a||b" gives "a", "", "b").
std::vector<std::string> dividiAlMassimo(std::string_view s, char sep, size_t volte);

// The key of a text in sets and maps: equal for canonically equivalent texts.
std::string chiaveTesto(std::string_view s);

// A path as Git prints it in a patch header: a name in double quotes with C escapes
// (\t, \n, \", \\, octal bytes) is decoded; any other text is returned unchanged.
std::string senzaVirgolette(std::string_view s);

} // namespace velmora::Confronto
