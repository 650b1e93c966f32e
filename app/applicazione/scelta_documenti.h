#pragma once
// The canon command's second picker: several text files, starting in the project's folder.

#include <string>
#include <vector>

namespace velmora {

// The picker's title, short enough for any title bar.
std::string titoloDocumenti();

// Asks for one or more files under `cartella` (text files offered first; any file may be
// chosen), with `messaggio` as the instruction at the top of the picker; the paths in the
// order given, empty when the user cancels. The application is not brought to the front
// for it.
std::vector<std::string> sceltaDocumenti(const std::string& cartella, const std::string& messaggio);

} // namespace velmora
