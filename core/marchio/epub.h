#pragma once
// E-books: every style sheet of the package on its own, then all its pages together, read
// as the style-sheet and page readers read them.

#include "marchio/pacchetto.h"
#include "marchio/record.h"

namespace velmora::Marchio {

// Members ending in ".css", and in ".htm", ".html", ".xhtm" or ".xhtml", matched
// case-sensitively (STYLE.CSS is not read).
void leggiEPUB(Pacchetto& p, LettoMarchio& letto);

} // namespace velmora::Marchio
