#pragma once
// One agent's state as the setup model reads it, made up for a test.

#include "agenti/stato_ai.h"

#include <optional>
#include <string>

namespace velmora::prove {

inline InfoAI infoAI(const std::string& id, bool installata, std::optional<bool> accesso = std::nullopt,
                     bool collegata = false, const std::string& app = "") {
    return {.id = id,
            .nome = StatoAI::nomi().at(id),
            .app = app,
            .installata = installata,
            .accesso = accesso,
            .collegata = collegata,
            .partita = false};
}

} // namespace velmora::prove
