#pragma once
// JSON on nlohmann: objects keep sorted keys (std::map), "/" is never escaped, and
// dumping never throws on text that is not valid UTF-8 (bad bytes become U+FFFD).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Json {

using json = nlohmann::json;

// Indented by two spaces, sorted keys: the form of every file meant to be read by people.
std::string bello(const json& j);
// One line, sorted keys.
std::string compatto(const json& j);
// Parsed, or absent for anything that is not JSON. Never throws.
std::optional<json> analizza(std::string_view testo);
// A regular file parsed as JSON, or absent.
std::optional<json> leggiFile(const std::string& percorso);

// Typed look-ups that never throw: absent when the key is missing or of another type.
std::optional<std::string> testo(const json& oggetto, const char* chiave);
std::optional<double> numero(const json& oggetto, const char* chiave);
std::optional<long long> intero(const json& oggetto, const char* chiave);
std::optional<bool> booleano(const json& oggetto, const char* chiave);
// A list of texts; absent when any element is not a text.
std::optional<std::vector<std::string>> testi(const json& oggetto, const char* chiave);

} // namespace velmora::Json
