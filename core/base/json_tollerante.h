#pragma once
// The lenient reading of settings files that people edit by hand: "//" and "/* */"
// comments and trailing commas are accepted, which the strict JSON reader refuses.

#include "base/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::Json {

// The text with its comments and trailing commas taken out, outside strings only; a
// comment becomes one blank, so the tokens around it stay apart. Absent when a "/*"
// comment is never closed.
std::optional<std::string> senzaCommenti(std::string_view testo);

// The text read as JSON after senzaCommenti; absent for anything that still does not
// parse. Never throws.
std::optional<json> analizzaTollerante(std::string_view testo);

} // namespace velmora::Json
