#pragma once
// What uninstalling does with this copy's own files, in words: the settings, the
// confirmation and the result say the same, so that what is promised is what is done.

#include "piattaforma/installazione.h"

#include <string>

namespace velmora::TestiDisinstallazione {

// Where the files do not go to the Trash: what becomes of them and, where there is one,
// the command that removes them. Empty where they go to the Trash.
std::string destino(const Piattaforma::Rimozione& r);

// Said when some of the files could not go to the Trash, with the command that removes
// what stayed.
std::string nonNelCestino(const Piattaforma::Rimozione& r);

} // namespace velmora::TestiDisinstallazione
