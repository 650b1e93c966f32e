#pragma once
// What Git reads besides its repository's objects and references, looked at here before
// Git runs: the configuration files and what they include, the files that settings name
// for it to read, and the files it reads by name in the work tree. A file in a never-open
// folder must never be opened, and a named pipe or a device would hold Git for ever (or
// feed it without end).

#include "base/vietate.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace velmora::Base {

// Far larger than any of Git's own files read here (a configuration file, a "commondir"):
// one larger is not read, and Git is not run on it.
constexpr uint64_t massimoFileGit = 16u << 20;

// Git's own small files (".git", "commondir") end in a line end that is no part of the path.
std::string senzaACapo(std::string s);

// Why Git is not run on a repository that is there.
struct RifiutoGit {
    enum class Tipo {
        // Git would open a file inside a never-open folder that no setting can keep it from:
        // one its configuration includes, or one it reads by name that is a link into it.
        vietata,
        // A configuration file that cannot be read as Git reads it: what it includes is
        // not known.
        illeggibile,
        // Git would read a named pipe or a device.
        attesa,
        // The configuration includes more files, or more bytes, than a reading may cost
        // (includes that fan out would hold Git, and the reading, for minutes).
        eccessiva,
        // Without the kernel's fence, a folder that Git would look through holds more entries
        // than the look ahead goes through: what lies past them is not known.
        troppe,
        // The kernel offers a fence and it could not be made (Piattaforma::prepara).
        recinto,
    };
    Tipo tipo;
    // The file at fault (for vietata, the one naming or leading there; for troppe, the
    // folder); for recinto, why the fence failed.
    std::string percorso;

    bool operator==(const RifiutoGit&) const = default;
};

// Why Git was not run, in words for the log.
std::string testoRifiuto(const RifiutoGit& r);

// A repository's places: its work tree's top, its Git folder and the folder holding the
// rest of it (the Git folder itself, but for a linked work tree); links resolved.
struct LuoghiGit {
    std::string cima, cartellaGit, comune;
};

// What the runs on a repository must be told, or why none may start.
struct LettureGit {
    std::optional<RifiutoGit> rifiuto;
    // Settings for the command line: each file setting whose file lies in a never-open
    // folder, pointed at "/dev/null".
    std::vector<std::pair<std::string, std::string>> spente;
    // The configuration files read, those looked for and not there among them, in Git's
    // order, and ".git/config.worktree" read or not: what Git's answers about the settings
    // depend on. Absent where they depend on more (an include whose condition is the branch
    // checked out).
    std::optional<std::vector<std::string>> config;
};

// How far lettureGit looks.
struct OpzioniLetture {
    // Git runs inside the kernel's fence (piattaforma/recinto.h), which keeps it out of the
    // never-open folders whatever it opens: what only costs time to look at is left to it
    // (the loose objects one by one, the work tree's own ".git"s).
    bool recinto = false;
    // The run looks at the work tree (a status, a listing), not only at the history: Git
    // then looks into every ".git" it meets there.
    bool lavoro = true;
};

// Reads the repository's configuration files (and every file they include, outside the
// never-open folders `vietate`), and looks at the files its settings name (core.excludesFile,
// core.attributesFile, mailmap.file, diff.orderFile, or Git's defaults for the first two),
// at those Git reads by name (".git/info/exclude" and "attributes", ".gitignore",
// ".gitattributes", ".mailmap" and ".gitmodules" at the top of the work tree), at the
// entries of the Git folder (its own files, the references and their logs, the objects and
// their alternates, info, the state of a rebase), and at the submodules' Git folders (their
// own files and references): none may be a link into a never-open folder, nor a named
// pipe. Without the fence, for a run on the work tree, so is every ".git" inside the work
// tree, and what it leads to; past a bound on the entries looked through (which the fence
// makes do without), Git is refused. A conditional include counts whatever its condition, and
// ".git/config.worktree" is read unless the repository's own configuration plainly turns
// it off. Nothing inside a never-open folder is touched.
LettureGit lettureGit(const LuoghiGit& luoghi, const Vietate& vietate, OpzioniLetture o = {});

// The user's own configuration files that `git config --global` reads without any GIT_
// variable ($XDG_CONFIG_HOME/git/config, else ~/.config/git/config, and ~/.gitconfig), and
// every file they include, whatever its condition; those not there among them (`config`).
// Refused (`rifiuto`) for a file Git would refuse, an include too deep, a named pipe, or an
// include into a never-open folder; `config` is then absent.
LettureGit configUtente(const Vietate& vietate);

// An item (links followed) that Git would wait on for ever, or read without end, were it to
// read it as a file: a named pipe or a device, "/dev/null" apart.
bool attesaPerGit(const struct stat& st);
// The same for the item at the path, links followed; false when nothing is there.
bool attesaPerGit(const std::string& percorso);

// The first ".gitignore" or ".gitattributes" that Git would wait on in the folder
// `cartella` of the work tree whose top is `radice`: in the folders from the top down to
// it, and in every folder below it that a listing enters (never-open folders, and the
// folders skipped by name, are not entered). Its path. Once `smetti` is true the search
// ends, finding nothing.
std::optional<std::string> attesaNelLavoro(const std::string& radice, const std::string& cartella,
                                           const std::atomic<bool>* smetti = nullptr);

} // namespace velmora::Base
