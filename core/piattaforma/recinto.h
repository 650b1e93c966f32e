#pragma once
// A fence that the kernel keeps around a program started on the user's folders (Landlock on
// Linux): it reads everything but the never-open folders, writes only where it is let, and
// starts only the programs it is let start. Where the kernel offers none (older kernels,
// macOS) nothing is fenced, and the callers' own checks are all there is.
//
// The kernel's rules only add rights to whole trees, so the rest of the system is granted
// tree by tree: along the path to each never-open folder, every other entry of each folder
// on the way. Those folders themselves cannot be listed then, unless they are among
// `elencabili`; nothing else on the way is opened but through them.

#include <memory>
#include <string>
#include <vector>

namespace velmora::Piattaforma {

struct Recinto {
    // Absolute paths of folders whose files are never opened, nor their folders listed; each
    // is fenced as written and with its links resolved.
    std::vector<std::string> vietate;
    // Folders the program must list though a never-open folder lies inside them (the work
    // tree it looks at): every folder below them can be listed then, never-open ones too,
    // but no file inside those can be opened. Keeping such a folder unlisted is left to the
    // program's own exclusions.
    std::vector<std::string> elencabili;
    // Programs, or folders of programs, that may be started (and read); a program's dynamic
    // loader goes with it.
    std::vector<std::string> eseguibili;
    // Files, or folders, that may be written (in a folder: files made, changed, removed).
    std::vector<std::string> scrivibili;

    bool operator==(const Recinto&) const = default;
};

// A fence made ready for programs to enter: the kernel's ruleset, open.
class RecintoPronto {
public:
    explicit RecintoPronto(int fd) : fd_(fd) {}
    ~RecintoPronto();
    RecintoPronto(const RecintoPronto&) = delete;
    RecintoPronto& operator=(const RecintoPronto&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The version of the kernel's fences (Landlock's ABI), 0 where there are none.
int versioneRecinto();

// The fence made ready, or null where the kernel offers none or it could not be made. Made
// once in this process for the same fence while the folders on the way to its never-open
// folders and its programs are the same items with the same entries, so a run after the
// first costs a few look-ups.
std::shared_ptr<const RecintoPronto> prepara(const Recinto& r);

// Enters the fence from the calling thread for good (and what it starts from then on),
// with no new privileges to be gained. System calls only: a child may call it between its
// start and its program's. False when the kernel refused.
bool entra(int fd) noexcept;

} // namespace velmora::Piattaforma
