// An agent's hook settings file as people edit it by hand, read leniently, then our
// entries taken out and put in as connecting and disconnecting do.

#include "agenti/collega.h"
#include "base/json_tollerante.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), dimensione);
    auto letto = Json::analizzaTollerante(testo);
    // Strict JSON has nothing for the lenient reader to take out: it must read the same.
    if (auto stretto = Json::analizza(testo); stretto && (!letto || *letto != *stretto)) std::abort();
    if (!letto) return 0;
    Collega::eDiVelmora(*letto);
    for (const auto& ai : Collega::agenti()) {
        Collega::togli(*letto, ai);
        Collega::aggiungi(*letto, ai, "/opt/velmora/velmora-hook");
    }
    return 0;
}
