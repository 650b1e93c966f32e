#include "agenti/fine_lavoro_esegui.h"

#include "agenti/fine_lavoro_hook.h"
#include "agenti/fine_lavoro_log.h"

namespace velmora::FineLavoro {

// Until the comparison is in place, the end of a session only notes which projects it
// would check.
void esegui(const std::string& ai, const nlohmann::json& messaggio) {
    for (const auto& p : progettiToccati(cartellaDellAI(messaggio)))
        registra(ai + " " + p.percorso + ": fine del lavoro (riferimento " + p.riferimento + ")");
}

} // namespace velmora::FineLavoro
