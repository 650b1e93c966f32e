#pragma once
// The file state of a project folder: what a person checks before taking over somebody
// else's work there. Changes come from Git for a folder in a work tree, else from the
// newest file copy; then open-document lock files, the number of secret files and the
// groups of identical files. Nothing here changes the project.

#include "base/copia_record.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::Base {

// Smaller files take no part in the search for identical files.
inline constexpr int64_t minimoDoppi = 2048;

} // namespace velmora::Base

namespace velmora {

// The Git state of a project folder; paths relative to the project, in Git's order.
struct StatoGit {
    std::string radice;                   // top folder of the work tree
    std::vector<std::string> modificati;  // changed, staged, moved, copied...
    std::vector<std::string> nuovi;       // untracked
    std::vector<std::string> cancellati;  // a status code holding "D"
    // The last commit's author date (yyyy-MM-dd) and subject; absent when none was read.
    std::optional<std::vector<std::string>> ultimo_commit;

    bool operator==(const StatoGit&) const = default;
};

struct StatoFile {
    std::string cartella;                        // absolute, "~" expanded, links kept
    std::optional<StatoGit> git;                 // in a Git work tree
    std::optional<StatoCopia> copia;             // in no work tree, and a file copy exists
    std::vector<std::string> aperti;             // lock files of open documents, listing order
    std::vector<std::vector<std::string>> doppi; // groups of identical files
    int64_t segreti = 0;                         // files matching a secret-file pattern

    bool operator==(const StatoFile&) const = default;
};

// Absent optionals are left out and may be missing or null on reading; every other key is
// required, and a missing or mistyped one throws nlohmann::json::exception.
void to_json(nlohmann::json& j, const StatoGit& g);
void from_json(const nlohmann::json& j, StatoGit& g);
void to_json(nlohmann::json& j, const StatoFile& s);
void from_json(const nlohmann::json& j, StatoFile& s);

} // namespace velmora

namespace velmora::Controlli {

// The file state of the folder ("~" and relative paths accepted). `esclusioni` are paths
// or shell patterns relative to the folder, left out of every part of the result. Throws
// Base::Errore::cartellaVietata for a never-open folder (before any Git run), and what
// the listing throws.
StatoFile statoFile(const std::string& cartella, const std::vector<std::string>& esclusioni = {});

} // namespace velmora::Controlli
