#pragma once
// The interface language, decided once per process.

#include "piattaforma/parole.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::Lingua {

// Italian when VELMORA_LINGUA (when present, even empty), else the first preferred language
// of the system, else "en", begins with "it".
bool italiano();

// The number with the interface language's digit grouping, from four digits on: "12.000"
// or "12,000", whatever the system's locale.
std::string numero(int64_t n);

} // namespace velmora::Lingua

namespace velmora {

// Every user-visible text is a pair, Italian first.
inline std::string L(std::string_view it, std::string_view en) {
    return std::string(Lingua::italiano() ? it : en);
}

// A sentence of the desktop's own words (the platform layer's).
inline std::string L(Piattaforma::Coppia c) { return L(c.it, c.en); }

} // namespace velmora
