// An RTF document: its colour table and font table.

#include "marchio/rtf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    LettoMarchio letto;
    Marchio::leggiRTF(std::string_view(reinterpret_cast<const char*>(dati), dimensione), letto);
    return 0;
}
