// One line of an instruction document read as a number limit.

#include "riferimento/limiti.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    Limiti::leggi(std::string_view(reinterpret_cast<const char*>(dati), dimensione), "ISTRUZIONI.md");
    return 0;
}
