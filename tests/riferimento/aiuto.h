#pragma once
// Helpers shared by the reference tests: small trees of files, the files a folder holds,
// a commit's short hash, and limits.

#include "base/testo.h"
#include "riferimento/limiti.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <cstdint>
#include <filesystem>
#include <optional>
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

// The names in a folder that begin with the prefix (the copies set aside, say).
inline std::vector<std::string> conPrefisso(const std::string& cartella, const std::string& prefisso) {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(cartella)) {
        std::string n = e.path().filename().string();
        if (n.rfind(prefisso, 0) == 0) r.push_back(n);
    }
    return r;
}

// The abbreviated hash that Git prints for the commit.
inline std::string corto(const RepoProva& r, const std::string& hash) {
    return Testo::senzaBianchi(r.git({"rev-parse", "--short", hash}));
}

inline Limite limite(std::string file, std::optional<int64_t> minimo, std::optional<int64_t> massimo,
                     std::string unita = "battute", std::string fonte = "AGENTS.md", std::string cosa = "") {
    return Limite{std::move(cosa), std::move(file), minimo, massimo, std::move(unita), std::move(fonte)};
}

} // namespace velmora::prove
