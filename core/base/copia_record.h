#pragma once
// The records of the file copies kept for projects without Git.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One file in a copy.
struct VoceCopia {
    int64_t dimensione = 0; // size in bytes when the copy was made; 0 when unreadable
    double data = 0;        // modification time, seconds since 1970 with fraction; 0 when unreadable
    bool copiato = false;   // the file's bytes lie in the copy
    // Set only on a file carried over from the copy this one replaced: the file had
    // already vanished from the project, and the user may have been told that its bytes
    // are kept. Holds when it was first found gone (ISO 8601, UTC, with fraction); the
    // entry is dropped 14 days after that. Comparisons ignore such entries: they are
    // kept bytes, not files of the project. Left out of the JSON when absent.
    std::optional<std::string> sparito;

    bool operator==(const VoceCopia&) const = default;
};

// The list of one copy, stored compact as "elenco.json".
struct ElencoCopia {
    std::string cartella;                  // the project folder, links resolved
    std::string quando;                    // "inizio" or "controllo"
    std::string data;                      // when the copy was made, ISO 8601 UTC with fraction
    std::optional<std::string> ai;         // the agent id the caller gave
    std::map<std::string, VoceCopia> voci; // relative path -> entry
    bool soloElenco = false;               // too many files: nothing of the project was copied

    bool operator==(const ElencoCopia&) const = default;
};

// The changes of a project since its newest copy.
struct StatoCopia {
    std::string quando;
    std::string data;
    std::optional<std::string> ai;
    std::vector<std::string> modificati;   // listing order
    std::vector<std::string> nuovi;        // listing order
    std::vector<std::string> spariti;      // code-point order
    std::vector<std::string> recuperabili; // the vanished files whose bytes the copy holds

    bool operator==(const StatoCopia&) const = default;
};

// "ai" (and "sparito") are left out when absent and may be missing or null on reading;
// every other key is required, and a missing or mistyped one throws
// nlohmann::json::exception, so the whole record is unreadable.
void to_json(nlohmann::json& j, const VoceCopia& v);
void from_json(const nlohmann::json& j, VoceCopia& v);
void to_json(nlohmann::json& j, const ElencoCopia& e);
void from_json(const nlohmann::json& j, ElencoCopia& e);
void to_json(nlohmann::json& j, const StatoCopia& s);

// The list as compact JSON, byte for byte what Json::compatto of to_json gives, written
// straight from the record: a list of many thousands of entries needs no tree.
std::string testoElenco(const ElencoCopia& e);
void from_json(const nlohmann::json& j, StatoCopia& s);

} // namespace velmora
