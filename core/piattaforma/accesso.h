#pragma once
// Opening at login. Linux knows the programs to start when the user logs in by their desktop
// entries in "$XDG_CONFIG_HOME/autostart" (default ~/.config/autostart); Velmora's is
// "velmora.desktop". Only described here: the caller writes and removes the file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Piattaforma {

// The desktop entry's path.
std::string voceAccesso();

// The entry that starts `programma` (an absolute path) at login.
std::string testoVoceAccesso(const std::string& programma);

// The application's own desktop entry, for the desktop's menus (and the name notifications
// carry): "velmora.desktop" under the applications folder of the install, starting
// `programma`.
std::string testoVoceApplicazione(const std::string& programma);

// Calls `valore` with every key of an entry's "[Desktop Entry]" group and its value (escapes
// read), in the order written; comments and other groups are skipped.
void valoriVoce(std::string_view testo, const std::function<void(std::string_view, const std::string&)>& valore);

// The program an entry starts: in its "[Desktop Entry]" group the first argument of Exec,
// when it is an absolute path and neither Hidden=true nor X-GNOME-Autostart-enabled=false
// (the desktop's own switch) turns the entry off; absent otherwise.
std::optional<std::string> programmaVoce(std::string_view testo);

} // namespace velmora::Piattaforma
