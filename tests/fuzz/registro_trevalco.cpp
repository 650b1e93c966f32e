// One day file of the command guard's log, every time and every folder under /progetto
// counting.

#include "agenti/trevalco.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    Collegamenti::fermatiNelGiorno(std::string_view(reinterpret_cast<const char*>(dati), dimensione),
                                   Tempo::Istante::min(), Tempo::Istante::max(), "/progetto");
    return 0;
}
