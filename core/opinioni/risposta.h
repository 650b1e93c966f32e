#pragma once
// Reading an agent's answer. An answer is outside input: every value is taken by its type,
// and a path it names is used only when it stays a plain relative path.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace velmora::Risposta {

// The objects of the list at the key; empty when the key is missing, or its value is not a
// list or holds anything but objects.
std::vector<nlohmann::json> oggetti(const nlohmann::json& risposta, const char* chiave);
// The same list in place, for answers too large to copy: null where oggetti finds none
// (an empty list is one).
const nlohmann::json* lista(const nlohmann::json& risposta, const char* chiave);

// A relative path that stays below its folder: not empty, not absolute and no ".." among
// its components. A leading "~" is a file's own name ("~draft.md"): these paths are only
// ever joined to their folder, never expanded.
bool percorsoAmmesso(std::string_view percorso);

} // namespace velmora::Risposta
