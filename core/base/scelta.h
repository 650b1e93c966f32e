#pragma once
// An intended choice about one file of one project: the difference is wanted, or is to be
// reviewed later. Stored in the project's choices file under "scelte".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct Scelta {
    std::string file;                      // project-relative path
    std::optional<std::string> stato;      // "da_rivedere", or "voluta" from the writers
    std::optional<std::string> titolo;
    std::string perche;
    std::optional<std::string> dal;
    std::optional<std::string> fino_a;     // carried unchanged
    std::optional<std::string> quando;     // carried unchanged
    std::optional<std::string> decisa_da;
    std::optional<std::string> da;         // "solvenna" for a choice from the notebook
    std::optional<std::vector<std::string>> riferimento_cambiato;
    std::optional<std::string> non_serve_piu; // "uguale" or "sparito"

    bool operator==(const Scelta&) const = default;

    bool eDaRivedere() const;
    // The user message for a choice that is no longer needed, in the interface language.
    std::optional<std::string> testoNonServe() const;

    // The choices of a choices file, in file order. All or nothing: one invalid entry, or
    // a file that is missing or not of this shape, gives an empty list. Never fails.
    static std::vector<Scelta> carica(const std::optional<std::string>& percorso);
};

// "file" and "perche" always written, absent optional fields left out.
void to_json(nlohmann::json& j, const Scelta& s);
// Strict: throws nlohmann::json exceptions when "file" or "perche" is missing or a field
// has the wrong type. Null counts as absent; unknown keys are ignored.
void from_json(const nlohmann::json& j, Scelta& s);

} // namespace velmora
