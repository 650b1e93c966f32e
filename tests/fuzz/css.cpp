// A style sheet of a project: rules, custom properties, colours, fonts, web-font links.

#include "marchio/lettori_css.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    LettoMarchio letto;
    Marchio::leggiCSS(std::string_view(reinterpret_cast<const char*>(dati), dimensione), letto);
    return 0;
}
