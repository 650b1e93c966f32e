#pragma once
// What the question builders share for the files they quote: the reading of a project's
// (or a reference's) file into a question, and the masked difference of a reference file
// and a project file, cut to a limit.
//
// A question goes to an agent outside the machine's control, so a file is read into one
// only when it is a regular file of that folder by name and by where it really lies: not
// a secret file (by its name or by the name a link leads to), not through a link that
// leads out of the folder or into a never-open folder, and never more of it than the
// question can use.

#include "opinioni/testo.h"
#include "riferimento/vietate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Domande {

// What follows a difference that was cut: a line feed and
// "[… differenza tagliata da Velmora …]".
inline constexpr std::string_view avvisoDifferenza = "\n[\u2026 differenza tagliata da Velmora \u2026]";

// One folder whose files a question quotes: a project or its reference. The never-open
// list is read once, when it is made.
class Cartella {
public:
    // The folder as given (absolute); links in it are resolved for the checks only.
    explicit Cartella(std::string percorso);

    const std::string& percorso() const { return percorso_; }
    // The path to open for `rel` (relative to the folder) when a question may read it:
    // `rel` and the place it really leads to are no secret files, that place lies inside
    // the folder and in no never-open folder. Absent otherwise.
    std::optional<std::string> leggibile(const std::string& rel) const;
    // Testo::leggi of the file: at most n scalars with the notice when it is longer, then
    // masked. Absent when it may not be read; reads no more than n + 1 scalars need.
    std::optional<std::string> leggi(const std::string& rel, int64_t n,
                                     std::string_view avviso = Testo::avvisoTaglio) const;
    // The whole text for a difference (invalid UTF-8 replaced): the empty text when it
    // cannot be read or is larger than a document the checks read whole; absent when it
    // may not be read.
    std::optional<std::string> testo(const std::string& rel) const;

private:
    std::string percorso_, reale_;
    Confronto::Vietate vietate_;
};

// The difference that turns the reference file's text into the project file's (names
// "riferimento/<f>" and "progetto/<f>", one line of context), masked, then cut to `limite`
// scalars with the difference notice when longer. Empty when the lines are the same.
std::string differenza(std::string_view riferimento, std::string_view progetto, const std::string& f, int64_t limite);

} // namespace velmora::Domande
