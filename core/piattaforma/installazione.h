#pragma once
// Where the pieces that ship with the application are. macOS keeps them inside the
// application bundle; elsewhere they follow the install layout under the prefix
// ("bin/Velmora", "libexec/velmora/velmora-hook"), and a program started from the build
// tree finds its siblings in the same folder.

#include <string>

namespace velmora::Piattaforma {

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

} // namespace velmora::Piattaforma
