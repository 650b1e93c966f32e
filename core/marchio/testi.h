#pragma once
// Finding lines of the brand check. They are stored in Italian whatever the interface
// language and compared as texts to tell new findings from old, so their characters must
// never change; English is made from a stored line only for display.

#include "marchio/record.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::Marchio {

// One Italian line per finding, in the order of the findings.
std::vector<std::string> segnalazioni(const EsitoMarchio& esito);

// The English form of a stored brand finding line; nothing for any other line.
std::optional<std::string> inInglese(const std::string& riga);

// A ratio with one decimal, rounded to nearest; a decimal comma in Italian.
std::string numero(double valore);

// A measured contrast ratio cut down to one decimal (4.48 gives 4.4), as findings carry it.
double perDifetto(double rapporto);

} // namespace velmora::Marchio
