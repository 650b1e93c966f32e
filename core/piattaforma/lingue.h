#pragma once
// The user's preferred interface languages, as the system lists them.

#include <string>
#include <vector>

namespace velmora::Piattaforma {

// Language tags in order of preference ("it-IT", "en-GB", "it"). On Linux: the entries of
// LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and LANG; the codeset and
// modifier of a locale name are dropped and "_" becomes "-". Unset or empty variables and
// the locales "C" and "POSIX" count as none. Read afresh at every call.
std::vector<std::string> lingue();

} // namespace velmora::Piattaforma
