#pragma once
// An approved map of a reference, as read: which files are fixed, free or optional, what is
// left out, and the profiles and content rules. Never written as such.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct Regole {
    std::string nome;
    std::vector<std::string> escludi;                                 // paths and shell patterns
    std::map<std::string, std::map<std::string, nlohmann::json>> profili;
    std::optional<std::map<std::string, std::string>> file;           // absent: no file table
    std::vector<std::map<std::string, std::string>> regoleContenuto;

    bool operator==(const Regole&) const = default;

    // The map at `percorso` ("~" expanded, relative to the current folder). Never fails:
    // a missing or damaged file gives the empty map, and each key of the wrong shape
    // gives its empty value without touching the others.
    static Regole carica(const std::optional<std::string>& percorso);
};

} // namespace velmora
