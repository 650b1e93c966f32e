#pragma once
// Reading the read cache fast. The cache of a large project runs to megabytes and is read
// at every check, so it is decoded in one pass straight into its records, with no JSON
// tree in between. The rules are those of the records' from_json (record.h) on a JSON
// object of entries: any entry that does not decode makes the whole cache empty.

#include "marchio/record.h"

#include <map>
#include <string>
#include <string_view>

namespace velmora::Marchio {

// The read cache in this text: relative path -> entry; empty when the text is not a JSON
// object of entries that all decode.
std::map<std::string, Cache> analizzaCache(std::string_view testo);

// The project's read cache file, read with analizzaCache: empty also when it is missing
// or cannot be read.
std::map<std::string, Cache> leggiCache(const std::string& progetto);

} // namespace velmora::Marchio
