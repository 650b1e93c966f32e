#pragma once
// What the question builders share for the files they quote: the reading of a project's
// (or a reference's) file into a question, and the masked difference of a reference file
// and a project file, cut to a limit.
//
// A question goes to an agent, so a file is read into one only when it is a regular file
// of that folder by name and by where it really lies: never a secret file, never through a
// link that leads out of the folder or into a never-open folder, never through a folder
// swapped for a link, and never more of it than the question can use. A secret file is
// known by what it is: by its name, by its identity (device and inode) when that is the
// identity of a secret file of the folder or of the user's credential files in the home
// folder, whatever name, link or hard link leads to it,
// and by its beginning (a private key, a cloud service account's key). A file that may not
// be read counts as one that cannot be.

#include "base/elenco.h"
#include "opinioni/testo.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::Domande {

// One folder whose files a question quotes: a project or its reference. The never-open
// list is read once, when it is made; one thread at a time.
class Cartella {
public:
    explicit Cartella(const std::string& percorso);

    // The file `rel` (relative to the folder) opened for reading when a question may read
    // it: a descriptor the caller closes, or -1.
    int apri(const std::string& rel) const;
    // Testo::leggi of the file: masked, then at most n scalars with the notice when it is
    // longer; the empty text when it may not or cannot be read. Reads no more than n + 1
    // scalars need and the margin that masking looks past the cut.
    std::string leggi(const std::string& rel, int64_t n, std::string_view avviso = Testo::avvisoTaglio) const;
    // The whole text for a difference (invalid UTF-8 replaced); the empty text when it may
    // not or cannot be read, or is larger than any document the checks read whole.
    std::string testo(const std::string& rel) const;

private:
    // The identities of the folder's secret files and of the user's credential files, found
    // at the first read: a walk of the folder as listings walk it.
    const std::set<std::pair<uint64_t, uint64_t>>& segreti() const;

    std::string reale_;
    Base::Albero albero_;
    mutable std::optional<std::set<std::pair<uint64_t, uint64_t>>> segreti_;
};

// The difference that turns the reference file's text into the project file's (names
// "riferimento/<f>" and "progetto/<f>", one line of context) between the two texts masked
// whole, then cut to `limite` scalars with the difference notice when longer. Empty when
// the lines are the same; a line that differs only in a secret differs.
std::string differenza(std::string_view riferimento, std::string_view progetto, const std::string& f, int64_t limite);

} // namespace velmora::Domande
