#pragma once
// Layout packages: the swatches and font families of the graphic and font resources.

#include "marchio/pacchetto.h"
#include "marchio/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::Marchio {

// Swatch names that are never read; names beginning with "C=" are skipped as well (the
// layout program names those after their own values).
inline constexpr std::string_view coloriIDMLEsclusi[] = {"Black", "Registration", "Paper", "None",
                                                         "Cyan",  "Magenta",      "Yellow"};

// The colour of one swatch from its space ("RGB" or "CMYK") and its value text; nothing
// for another space, another count of numbers, or numbers of no usable size.
std::optional<std::string> coloreIDML(std::string_view spazio, std::string_view valore);

void leggiIDML(Pacchetto& p, LettoMarchio& letto);

} // namespace velmora::Marchio
