#pragma once
// Git's configuration files read here, the way Git reads them, so that what they include
// and the files they name are known before Git runs and opens them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Base {

// One setting: its name as Git gives it to its readers (section and key in lower case, a
// subsection as written, or in lower case in the old "[section.sub]" form) and its value,
// absent for a name without "=" (which reads as true).
struct VoceConfig {
    std::string nome;
    std::optional<std::string> valore;

    bool operator==(const VoceConfig&) const = default;
};

// The settings of one configuration file's text, in order; absent when Git would refuse
// the text (a line it cannot read, an unknown escape, a quote left open), and for a text
// holding a NUL byte, which no real configuration holds and which Git reads in ways of its
// own.
std::optional<std::vector<VoceConfig>> vociConfig(std::string_view testo);

} // namespace velmora::Base
