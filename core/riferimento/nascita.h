#pragma once
// The Git-history records of a comparison: a project's birth commit and one reference
// commit made since then.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The oldest commit that touched a project folder.
struct Nascita {
    std::string commit;  // full hash
    std::string data;    // author date, "yyyy-MM-dd"
    std::string istante; // author date, strict ISO 8601 with time and offset
    std::string titolo;  // subject line

    bool operator==(const Nascita&) const = default;
};

// One reference commit since the birth that touches files where the project differs.
struct Aggiornamento {
    std::string commit;             // abbreviated hash
    std::string data;               // "yyyy-MM-dd", "" when Git gave none
    std::string titolo;             // "" when Git gave none
    std::vector<std::string> file;  // searched files it touched, relative to the reference
    std::optional<double> quota;    // share of its added lines found in the project

    bool operator==(const Aggiornamento&) const = default;
};

// Every key written; "quota" left out when absent.
void to_json(nlohmann::json& j, const Nascita& n);
void to_json(nlohmann::json& j, const Aggiornamento& a);
// Strict: a missing or mistyped required key throws a nlohmann::json exception, so the
// record that holds this one is unreadable as a whole. A null "quota" reads as absent.
void from_json(const nlohmann::json& j, Nascita& n);
void from_json(const nlohmann::json& j, Aggiornamento& a);

} // namespace velmora
