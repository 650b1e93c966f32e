#pragma once
// Where the maker's sibling applications are installed. macOS knows an application by the
// bundle identifier in its Info.plist; Linux by the name of its desktop entry. Both names
// are the maker's identifier prefix followed by the tool id.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Piattaforma {

// The maker's identifier prefix: "com.tanviks.solvenna" is Solvenna's bundle identifier,
// and "com.tanviks.solvenna.desktop" its desktop entry.
inline constexpr std::string_view prefissoTanviks = "com.tanviks.";

// Velmora's own desktop entry is "velmora.desktop", and its icon is named "velmora".
inline constexpr std::string_view voceVelmora = "velmora";

// The folders looked at, in order: TANVIKS_APPLICAZIONI when set and not empty; else
// "/Applications" on macOS, and on Linux "applications" under $XDG_DATA_HOME (default
// ~/.local/share), then under each absolute folder of $XDG_DATA_DIRS (default
// "/usr/local/share:/usr/share").
std::vector<std::string> cartelleApplicazioni();

// The installed application with that identifier, absent when there is none.
// Linux: the first "<folder>/<identificatore>.desktop" that exists and is not a folder.
// macOS: in the applications folder, the first entry ending in ".app" (letter case
// significant), in ascending name order, whose "Contents/Info.plist" gives that
// "CFBundleIdentifier"; absent when the folder cannot be listed.
std::optional<std::string> applicazione(const std::string& identificatore);

// Starts an installed application, or brings it to the front when it runs: macOS opens
// the bundle; Linux launches the desktop entry through GLib's "gio launch", as the desktops'
// own launchers do. False when it could not be started.
bool apriApplicazione(const std::string& percorso);

// The desktop application of an agent (the hook's ids "claude", "codex", "cursor",
// "antigravity"). macOS: its bundle by a fixed name in the applications folder. Linux:
// the first of the agent's desktop entries that applicazione() finds. When none is
// installed, the path holds the first candidate, where it would be; an unknown id gives
// an empty path.
struct AppAgente {
    std::string percorso;
    bool installata = false;
};
AppAgente appAgente(const std::string& ai);

} // namespace velmora::Piattaforma
