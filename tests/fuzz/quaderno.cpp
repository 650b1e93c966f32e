// The decisions notebook: the lines of its news section.

#include "riferimento/coerenza_quaderno.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    Coerenza::leggiNovita(std::string_view(reinterpret_cast<const char*>(dati), dimensione));
    return 0;
}
