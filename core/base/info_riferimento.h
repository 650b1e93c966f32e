#pragma once
// One entry of the reference registry.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct InfoRiferimento {
    std::optional<std::string> mappa;                 // approved map file; absent until approved
    std::optional<std::string> scelte;                // folder of the projects' choices files
    std::optional<std::vector<std::string>> derivati; // resolved paths of the projects, user's order

    bool operator==(const InfoRiferimento&) const = default;
};

// Absent fields are left out.
void to_json(nlohmann::json& j, const InfoRiferimento& r);
// Strict: throws nlohmann::json::type_error for anything but an object whose known keys
// hold null or the right type. Other keys are ignored.
void from_json(const nlohmann::json& j, InfoRiferimento& r);

} // namespace velmora
