#pragma once
// When a project was last checked, as a short text in the interface language.

#include "base/tempo.h"

#include <optional>
#include <string>

namespace velmora {

// "mai controllato" / "never checked" without a date; "controllato adesso" / "checked
// just now" for less than a minute ago (a date in the future included); else "controllato "
// / "checked " and how long ago in full words ("3 minutes ago").
std::string tempoFa(const std::optional<Tempo::Istante>& data, Tempo::Istante adesso = Tempo::adesso());

} // namespace velmora
