#pragma once
// Reading a copy's list fast. The list of a large project runs to megabytes and is read at
// every end-of-work check, so it is parsed with simdjson and decoded straight into its
// record (texts simdjson does not take are read in one pass of the JSON library's events).
// The rules are those of from_json (copia_record.h), which gives the same result more
// slowly: a required key missing or of the wrong type anywhere, in the list or in any
// entry, makes the whole list unreadable.

#include "base/copia_record.h"

#include <optional>
#include <string_view>

namespace velmora::Copia {

// The list in this text; absent when it is not JSON or does not decode.
std::optional<ElencoCopia> analizzaElenco(std::string_view testo);

} // namespace velmora::Copia
