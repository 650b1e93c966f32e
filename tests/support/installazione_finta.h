#pragma once
// An install of the application in miniature, laid out as the real one: the program and the
// hook (small scripts), the guide, an icon, the menu entry naming the program, and the list
// of what the install put there.

#include <optional>
#include <string>
#include <vector>

namespace velmora::prove {

// The files of installazioneFinta, relative to its prefix, the list last.
const std::vector<std::string>& fileInstallazioneFinta();

// Lays the install out under `prefisso` and returns its program. The menu entry names
// `programmaDellaVoce` when given (a package staged for another prefix), else the program.
std::string installazioneFinta(const std::string& prefisso,
                               const std::optional<std::string>& programmaDellaVoce = std::nullopt);

} // namespace velmora::prove
