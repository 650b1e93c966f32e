#pragma once
// The end-of-work check that the hook runs when an agent's session ends.

#include <nlohmann/json.hpp>
#include <string>

namespace velmora::FineLavoro {

// The whole check for one end of session: `ai` is the agent id as the hook received it,
// `messaggio` the parsed hook message (an object, empty when the message was not one).
void esegui(const std::string& ai, const nlohmann::json& messaggio);

} // namespace velmora::FineLavoro
