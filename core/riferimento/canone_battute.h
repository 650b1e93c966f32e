#pragma once
// The character count of the canon opinion, as a writer counts characters ("battute").
// The canon namespace is shared with the opinions; this one function lives here because
// the number limits count with it too.

#include <cstdint>
#include <string_view>

namespace velmora::Canone {

// Heading marks at the start of every line ("#"s and the white space after them, line
// breaks included) and every "**" and "__" removed, white space trimmed at both ends,
// then the Unicode scalars counted: spaces and line breaks inside count, and a letter
// written with a combining mark counts as two.
int64_t battute(std::string_view testo);

} // namespace velmora::Canone
