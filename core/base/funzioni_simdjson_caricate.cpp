// The table from the module beside the program, loaded at the first fast read (see
// funzioni_simdjson.h): velmora-hook's way.
#include "base/funzioni_simdjson.h"

#include "piattaforma/moduli.h"

#include <simdjson.h>

namespace velmora::Base {

const FunzioniSimdjson* funzioniSimdjson() {
    static const FunzioniSimdjson* const funzioni = Piattaforma::tabellaModulo<FunzioniSimdjson>(
        VELMORA_MODULO, "velmora_funzioni_simdjson", versioneFunzioniSimdjson);
    return funzioni;
}

} // namespace velmora::Base

namespace simdjson {

// The one function of the library that simdjson's headers call (every parse then goes
// through the implementation it gives): this program links no simdjson, so it is defined
// here, with the module's implementation. Only called once funzioniSimdjson() gave a table.
internal::atomic_ptr<const implementation>& get_active_implementation() {
    static internal::atomic_ptr<const implementation> attiva(
        velmora::Base::funzioniSimdjson() ? velmora::Base::funzioniSimdjson()->attiva() : nullptr);
    return attiva;
}

} // namespace simdjson
