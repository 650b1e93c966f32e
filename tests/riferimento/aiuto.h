#pragma once
// Small trees of files for the comparison tests.

#include "support/prove.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace velmora::prove {

using Albero = std::vector<std::pair<std::string, std::string>>;

// Writes every file of the tree under the folder (created even when the tree is empty).
inline void albero(const std::string& radice, const Albero& file) {
    std::filesystem::create_directories(radice);
    for (const auto& [percorso, contenuto] : file) scrivi(radice + "/" + percorso, contenuto);
}

// A named pipe: something that is there and no folder, yet can never be read as a file.
inline void pipa(const std::string& percorso) {
    std::filesystem::create_directories(std::filesystem::path(percorso).parent_path());
    ::mkfifo(percorso.c_str(), 0600);
}

} // namespace velmora::prove
