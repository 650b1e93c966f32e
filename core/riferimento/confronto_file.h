#pragma once
// File by file, the comparison looks at each path on both sides with one lstat (a stat
// more only for a link) and reads contents only when both are regular files of equal
// size, stopping at the first differing byte. The outcome is that of comparing digests,
// with a file that cannot be read counting as different from everything.

#include "riferimento/vietate.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace velmora::Confronto {

struct Voce {
    bool esiste = false;   // something is there, links followed
    bool cartella = false;
    bool regolare = false;
    bool vietata = false;  // its resolved path lies in a never-open folder: never read
    int64_t dimensione = 0;
};

// One side of the comparison: a folder whose entries are looked up by relative path.
class Lato {
public:
    Lato(std::string radice, const Vietate& vietate) : radice_(std::move(radice)), vietate_(vietate) {}
    std::string percorso(const std::string& relativo) const;
    Voce guarda(const std::string& relativo);

private:
    std::string radice_;
    const Vietate& vietate_;
    std::unordered_map<std::string, std::string> realiCartelle_; // parent folder -> resolved
};

// The two files are regular, readable and hold the same bytes.
bool stessiByte(const std::string& a, const std::string& b);

} // namespace velmora::Confronto
