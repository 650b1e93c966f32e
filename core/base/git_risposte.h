#pragma once
// Git's answers about a repository's configuration (the filters it defines, the user's
// ignore file) and the top of its work tree, kept in a small record beside the project's
// own, so that a later run finds them there while every file they depend on is as it was
// when they were asked.

#include <optional>
#include <string>
#include <vector>

namespace velmora::Base {

// The identity of files as the record's key holds it: per file its path and its device,
// inode, size, modification and change times, or a mark for one that is not there.
struct IdentitaFile {
    std::string testo;
    // A file changed so lately that a change made now could leave the same times: an
    // answer taken from it is not kept.
    bool recente = false;
};
// Absent when a file cannot be looked at (other than by not being there).
std::optional<IdentitaFile> identitaFile(const std::vector<std::string>& file);
// The same for two identities taken one after the other.
IdentitaFile unisci(const IdentitaFile& a, const IdentitaFile& b);

struct RisposteGit {
    std::string radice;                // the work tree's top, as Git names it
    std::vector<std::string> filtri;   // the names of the filters the configuration defines
    std::string ignorati;              // the user's ignore file, or empty

    bool operator==(const RisposteGit&) const = default;
};

// The record's answers when it was written under this key (any text: it is kept as its
// digest); absent for a record that is missing, malformed or written under another key.
std::optional<RisposteGit> leggiRisposte(const std::string& file, const std::string& chiave);
// Writes the record atomically; nothing when a text is not UTF-8 (JSON could not hold it
// as it is) or the file cannot be written, which only costs the next run its questions.
void scriviRisposte(const std::string& file, const std::string& chiave, const RisposteGit& r);

} // namespace velmora::Base
