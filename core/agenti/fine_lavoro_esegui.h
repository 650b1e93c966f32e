#pragma once
// The end-of-work check that the hook runs when an agent's session ends.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmora::FineLavoro {

class Sorveglianza;

// The whole check for one end of session: `ai` is the agent id as the hook received it,
// `messaggio` the parsed hook message (an object, empty when the message was not one).
// For each touched project: the commands the guard stopped, the files that vanished since
// the newest copy, and, when the project's fingerprint changed since the last check, the
// comparison with its reference and notebook, its number limits and its brand; the
// records of the "fine-lavoro" folder, log lines, the result for the notebook application,
// a new "controllo" copy outside Git, and one notification for what is new. Never throws:
// what could not be checked or saved is logged, and its lines are returned. With
// `sorveglianza`, each project's end is recorded through it (the deadline's watch): past
// the deadline, a project not yet recorded is logged as not checked instead.
std::vector<std::string> esegui(const std::string& ai, const nlohmann::json& messaggio,
                                Sorveglianza* sorveglianza = nullptr);

// Whether the project's last comparison remembered more pairs than the check runs side by
// side (its record of pairs read tells): the project's steps then run one after the other.
bool grandeAllUltimoConfronto(const std::string& progetto);

} // namespace velmora::FineLavoro
