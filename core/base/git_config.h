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
// absent for a name without "=" (which reads as true). Git 2.45 and later keep the blanks
// inside a value as written, where Git before made each one a space: `scritto` holds that
// reading where the two differ (a tab or a carriage return inside the value).
struct VoceConfig {
    std::string nome;
    std::optional<std::string> valore;
    std::optional<std::string> scritto;

    bool operator==(const VoceConfig&) const = default;
};

// The settings of one configuration file's text, in order; absent when Git would refuse
// the text (a line it cannot read, an unknown escape, a quote left open), and for a NUL byte
// anywhere but in a comment: Git cuts a value there, which no real configuration needs.
std::optional<std::vector<VoceConfig>> vociConfig(std::string_view testo);

// A setting's value as Git reads a boolean: no value, "true", "yes", "on" (any case) or an
// integer other than 0 as Git reads integers (any base C reads, a sign, blanks before it, a
// unit k, m or g, within an int); false for "", "false", "no", "off" and 0. Absent for
// anything else, on which Git stops.
std::optional<bool> booleanoGit(const std::optional<std::string>& valore);

} // namespace velmora::Base
