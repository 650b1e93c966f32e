#pragma once
// The canon command's second picker: several text files, starting in the project's folder.

#include <string>
#include <vector>

namespace velmora {

// Asks for one or more files under `cartella` (text files offered first; any file may be
// chosen), with `messaggio` as the picker's title; the paths in the order given, empty when
// the user cancels. The application is not brought to the front for it.
std::vector<std::string> sceltaDocumenti(const std::string& cartella, const std::string& messaggio);

} // namespace velmora
