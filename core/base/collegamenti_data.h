#pragma once
// Reading the time stamps that the system and its sibling tools store.

#include "base/tempo.h"

namespace velmora::Collegamenti {

// The shared ISO 8601 reader and writer of internet date-times with fractional seconds.
struct FormatoIso {
    std::optional<Tempo::Istante> leggi(std::string_view testo) const { return Tempo::leggiIso(testo, true); }
    std::string scrivi(Tempo::Istante t) const { return Tempo::isoUtc(t, true); }
};
const FormatoIso& formatoTs();

// A stored time stamp: with fractional seconds first, then without; absent otherwise.
std::optional<Tempo::Istante> data(std::string_view testo);

} // namespace velmora::Collegamenti
