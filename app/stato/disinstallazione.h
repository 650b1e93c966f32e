#pragma once
// What uninstalling says when this copy's own files did not all go to the Trash: the
// settings and the confirmation promise the Trash, as everywhere, and the result says what
// stayed.

#include "piattaforma/installazione.h"

#include <string>

namespace velmora::TestiDisinstallazione {

// The files did not all go to the Trash (or could not go at all: a system-wide install, a
// copy that is not installed): the folder is shown, what stays is said, and for an install
// from the sources the command that removes it.
std::string nonNelCestino(const Piattaforma::Rimozione& r);

} // namespace velmora::TestiDisinstallazione
