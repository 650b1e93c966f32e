#pragma once
// The records of the notebook consistency check: the verification of one cited reference
// commit, one news line of the notebook that concerns the project, and the project check's
// result. Kept in memory only; the JSON form is for the records that carry them.

#include "riferimento/esito_confronto.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// How much of one reference commit, cited by a news item marked as applied, the project's
// files hold.
struct Verifica {
    std::string commit;          // as written in the news text
    std::string esito;           // "presente", "in_parte", "assente" or "non_verificabile"
    std::optional<double> quota; // lines found / lines counted; absent for "non_verificabile"

    bool operator==(const Verifica&) const = default;
};

// One news line of the notebook that concerns the project.
struct Novita {
    std::string decisa; // the date column as written, never parsed
    std::string stato;  // "applicata", "rifiutata" or "rimandata"
    std::string testo;  // the columns after the state, joined with " · "
    std::vector<Verifica> verifiche{};

    bool operator==(const Novita&) const = default;
};

struct EsitoCoerenza {
    EsitoConfronto confronto;
    std::optional<std::string> quaderno{}; // the notebook that was read
    std::vector<Novita> novita{};          // in the notebook's line order

    bool operator==(const EsitoCoerenza&) const = default;
};

// Keys are the field names; "quota" and "quaderno" left out when absent.
void to_json(nlohmann::json& j, const Verifica& v);
void to_json(nlohmann::json& j, const Novita& n);
void to_json(nlohmann::json& j, const EsitoCoerenza& e);
// Strict: a missing or mistyped required key throws a nlohmann::json exception and the
// whole record is unreadable. A missing or null "quota" or "quaderno" reads as absent.
void from_json(const nlohmann::json& j, Verifica& v);
void from_json(const nlohmann::json& j, Novita& n);
void from_json(const nlohmann::json& j, EsitoCoerenza& e);

} // namespace velmora
