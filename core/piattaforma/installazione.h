#pragma once
// Where the pieces that ship with the application are. macOS keeps them inside the
// application bundle; elsewhere they follow the install layout under the prefix
// ("bin/Velmora", "libexec/velmora/velmora-hook"), and a program started from the build
// tree finds its siblings in the same folder.

#include <array>
#include <string>
#include <vector>

namespace velmora::Piattaforma {

// The sides, in pixels, of the application's icons installed under the icon theme's
// "hicolor/<side>x<side>/apps".
inline constexpr std::array<int, 8> latiIcone = {16, 24, 32, 48, 64, 128, 256, 512};

// The hook program that the agents' settings name, for the application at `eseguibile`
// (its own resolved path): on macOS "<bundle>/Contents/Helpers/velmora-hook"; elsewhere
// "<prefix>/libexec/velmora/velmora-hook", or "velmora-hook" beside the program when only
// that one exists (a build tree).
std::string programmaHook(const std::string& eseguibile);

// A helper program that ships with the application at `eseguibile`: on macOS
// "<bundle>/Contents/Helpers/<nome>", elsewhere "<prefix>/libexec/velmora/<nome>".
std::string aiutante(const std::string& eseguibile, const std::string& nome);

// The folder of the resources that ship with the program at `eseguibile` (the
// instruction files of the opinions): on macOS "<bundle>/Contents/Resources"; elsewhere
// "<prefix>/share/velmora", where a build tree also keeps a copy beside its bin/ and tests/.
std::string risorse(const std::string& eseguibile);

// The installed application's program: "<prefix>/bin/Velmora", the prefix the build was
// configured with; on macOS "/Applications/Velmora.app/Contents/MacOS/Velmora".
std::string applicazioneInstallata();

// True when the program at `eseguibile` is the installed application, not a copy run from
// a build or download folder. Linux: both paths resolved are the same; macOS: the program
// lies in "/Applications/".
bool eInstallata(const std::string& eseguibile);

// Where the install put the program at `eseguibile`: on macOS its bundle; elsewhere the
// prefix, two levels above it ("<prefix>/bin/Velmora").
std::string prefisso(const std::string& eseguibile);

// What the install put there for the program at `eseguibile`, whether or not each is still
// there: on macOS its bundle; elsewhere, under the prefix, the program, our folders under
// libexec and share, the desktop entry and the icons. Only our own items: never a folder
// that other programs share.
std::vector<std::string> installati(const std::string& eseguibile);

} // namespace velmora::Piattaforma
