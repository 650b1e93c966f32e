#pragma once
// Moving an item to the Trash in the freedesktop.org layout (a "files" and an "info"
// folder), so that every file manager lists it and restores it where it was. (macOS has its
// own Trash, which the application reaches through its toolkit.)

#include <string>
#include <string_view>

namespace velmora::Piattaforma {

// The "Path=" value of a trash entry: the path's bytes escaped as in a URI, "/" kept, every
// byte but an unreserved one (letters, digits, "-", ".", "_", "~") written as "%XX".
std::string percorsoNelCestino(std::string_view percorso);

// Moves the file or folder at the absolute `percorso` (a link itself, never what it leads
// to) into the home's Trash ("<data folder>/Trash") when it lies on that disk, else into the
// Trash at the top of its own disk (".Trash/<uid>" where the administrator made ".Trash"
// sticky, else ".Trash-<uid>"). False when it could not, with the item where it was.
bool nelCestino(const std::string& percorso);

} // namespace velmora::Piattaforma
