#pragma once
// File by file, the comparison looks at each path on both sides with one lstat (a stat
// more only for a link) and reads contents only when both are regular files of equal
// size, stopping at the first differing byte. The outcome is that of comparing digests,
// with a file that cannot be read counting as different from everything.

#include "base/elenco.h"
#include "base/identita.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace velmora::Confronto {

struct Voce {
    bool esiste = false;   // something is there, links followed
    bool cartella = false;
    bool regolare = false;
    bool vietata = false;  // it lies in a never-open folder, or cannot be resolved: never read
    int64_t dimensione = 0;
    Base::Identita identita; // of what the path leads to, links followed
};

// One side of the comparison: a folder whose entries are looked up by relative path.
class Lato {
public:
    Lato(std::string radice, const Base::Vietate& vietate);
    std::string percorso(const std::string& relativo) const;
    // `noto`, when given, is what a listing of this side read of the path (links not
    // followed): a plain regular file needs no look of its own then.
    Voce guarda(const std::string& relativo, const Base::FileElencato* noto = nullptr);
    // The regular file, opened for reading (a descriptor the caller closes, or -1). A
    // link on the way, to a folder or to the file, is followed only to a place outside
    // every never-open folder, checked when it is opened: a link that took a folder's
    // place since guarda looked is caught there.
    int apri(const std::string& relativo) const;

private:
    std::string radice_;
    const Base::Vietate& vietate_;
    Base::Albero albero_;
    // Parent folder -> resolved; absent when it lies in a never-open folder.
    std::unordered_map<std::string, std::optional<std::string>> realiCartelle_;
};

// Whether the two files open on `a` and `b` (which the caller closes) hold the same bytes;
// nothing when one is not open or could not be read to its end, so that a passing read
// error is never taken for an answer.
std::optional<bool> stessiByte(int a, int b);

} // namespace velmora::Confronto
