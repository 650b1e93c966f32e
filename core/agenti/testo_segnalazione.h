#pragma once
// Findings are stored as Italian lines and compared as texts; English is made from a
// stored line only when it is shown, by fixed replacements of the words that the checks
// themselves write. A line of any other form comes back in Italian.

#include <string>

namespace velmora::FineLavoro {

// The finding in the interface language: unchanged in Italian; in English a number-limits
// line through limiteInInglese, a brand line through the brand check's own English, any
// other line through the comparison table.
std::string testoSegnalazione(const std::string& testo);

// The English form of a line that begins "Fuori dal limite: ".
std::string limiteInInglese(const std::string& testo);

} // namespace velmora::FineLavoro
