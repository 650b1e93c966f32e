#pragma once
// A fence that the kernel keeps around a program started on the user's folders (Landlock on
// Linux): it reads everything but the never-open folders, writes only where it is let, and
// starts only the programs it is let start, and reaches no network. Where the kernel offers
// none (older kernels, macOS) nothing is fenced, and the callers' own checks are all there
// is; where it offers one that cannot be made, nothing runs.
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

// What making a fence ready came to: the kernel offers none here, it is ready, or the kernel
// offers one and it could not be made, which must keep the program from running.
struct Preparato {
    enum class Stato { nessuno, pronto, fallito };
    Stato stato = Stato::nessuno;
    std::shared_ptr<const RecintoPronto> recinto; // when pronto
    std::string errore;                           // when fallito: why, in words for the log

    bool fallito() const { return stato == Stato::fallito; }
};

// The version of the kernel's fences (Landlock's ABI), 0 where there are none.
int versioneRecinto();

// The fence made ready. Made once in this process for the same fence while the folders on
// the way to its never-open folders and its programs are the same items with the same
// entries, so a run after the first costs a few look-ups. Every right the kernel's version
// can refuse is refused but those granted: besides files, from version 4 the network, from
// 5 the devices' own commands, from 6 signals to and abstract sockets of programs outside.
// It fails when anything it must grant cannot be granted: a folder on the way to a
// never-open folder that cannot be listed, a program or a writable place that is not there,
// a rule the kernel refuses.
Preparato prepara(const Recinto& r);

// Enters the fence from the calling thread for good (and what it starts from then on),
// with no new privileges to be gained. System calls only: a child may call it between its
// start and its program's. False when the kernel refused.
bool entra(int fd) noexcept;

} // namespace velmora::Piattaforma
