#pragma once
// Showing a file in the system's file manager, selected where the file manager can.

#include <string>

namespace velmora::Rivela {

// Asks the file manager to show the file (the freedesktop FileManager1 service; on macOS
// the Finder); where no file manager answers, opens the folder that holds it. Returns at
// once; nothing is reported.
void mostra(const std::string& percorso);

} // namespace velmora::Rivela
