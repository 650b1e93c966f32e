#pragma once
// Where the pieces that ship with the application are, and whether this copy is the
// installed one. macOS keeps them inside the application bundle; elsewhere they follow the
// install layout under the prefix ("bin/Velmora", "libexec/velmora/velmora-hook"), and a
// program started from the build tree finds its siblings in the same folder.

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

// The list of what the install put under the prefix, one path relative to it a line,
// written by the install beside the files (its own path is in it too); then the folders the
// install made there, each followed by "/".
inline constexpr const char* elencoInstallati = "share/velmora/installati.txt";

// True when the program at `eseguibile` is the installed application, not a copy run from
// a build tree, a package's staging folder or a download folder. macOS: the program lies
// in "/Applications/". Elsewhere it stands where the install put it, beside what the install
// put with it: "<prefix>/libexec/velmora/velmora-hook", and the desktop entry
// "<prefix>/share/applications/velmora.desktop" whose Exec starts this very program (the
// install writes it for the prefix the files are meant for).
bool eInstallata(const std::string& eseguibile);

// Where the install put the program at `eseguibile`: on macOS its bundle; elsewhere the
// prefix, two levels above it ("<prefix>/bin/Velmora").
std::string prefisso(const std::string& eseguibile);

// What uninstalling may do with the files of the copy at `eseguibile`.
struct Rimozione {
    enum class Caso {
        // Installed, and this user may move every file the install put there: they go to
        // the Trash.
        nelCestino,
        // Installed where this user may not move them (a system-wide install), or without
        // the install's list (a package's): they stay.
        altrui,
        // Not installed (a build tree, any other copy): nothing of it goes.
        nonInstallata,
    };
    Caso caso = Caso::nonInstallata;
    // Installed: the prefix (on macOS the bundle). Otherwise the build tree holding the
    // program, or the program's folder.
    std::string cartella;
    // nelCestino: what goes to the Trash, each item whole and in this order: a folder of our
    // own where the install put everything in it, else each file the install put there; the
    // install's list goes last, so that what stays after a failure can still be removed.
    std::vector<std::string> elementi;
    // Linux, an install from the sources (it left its list): the command that removes its
    // files, for the user to run; empty for any other copy.
    std::string comando;
    // nelCestino: the folders to remove once the items are gone, each only when empty, in
    // this order (what is inside a folder before it): those in our own folders, and those
    // the install made.
    std::vector<std::string> cartelle;
};
Rimozione rimozione(const std::string& eseguibile);

} // namespace velmora::Piattaforma
