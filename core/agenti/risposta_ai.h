#pragma once
// The outcome of one question put to an agent.

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

struct RispostaAI {
    // The answer as read from the program's output; empty when it did not run.
    std::string testo;
    // Tokens the agent reported, when its output gives a count.
    std::optional<int64_t> consumo;
    // Seconds the program ran, to one decimal; 0 when it did not run.
    double secondi = 0;
    // The message for the user; absent exactly when the question succeeded.
    std::optional<std::string> errore;
};

} // namespace velmora
