// The table of the library linked in: built into the programs that link it, and into
// velmora-hook's module, which gives it by its exported name.
#include "base/funzioni_simdjson.h"

#include <simdjson.h>

namespace velmora::Base {

namespace {

const simdjson::implementation* attiva() { return simdjson::get_active_implementation(); }

const FunzioniSimdjson tabella{.versione = versioneFunzioniSimdjson, .attiva = &attiva};

} // namespace

const FunzioniSimdjson* funzioniSimdjson() { return &tabella; }

} // namespace velmora::Base

extern "C" __attribute__((visibility("default"))) const void* velmora_funzioni_simdjson() {
    return &velmora::Base::tabella;
}
