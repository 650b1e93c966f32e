#pragma once
// Shell patterns, as POSIX fnmatch with no flags but independent of the process locale:
// "*" also matches "/" and a leading ".", "?" one character, brackets with ranges and "!",
// "\" escapes; case-sensitive, over the whole text, by code points.

#include <string>
#include <string_view>
#include <vector>

namespace velmora::Base {

bool combacia(std::string_view testo, std::string_view schema);
// A pattern without "*", "?", "[" or "\": it matches only the text equal to it.
bool letterale(std::string_view schema);
// Some pattern matches the whole path, or (for a pattern without "/") its last component.
bool corrisponde(std::string_view percorso, const std::vector<std::string>& schemi);
// Some exclusion covers the path: equal, a folder above it, or matching as a pattern.
bool escluso(std::string_view percorso, const std::vector<std::string>& esclusioni);

} // namespace velmora::Base
