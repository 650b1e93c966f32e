// A page or template of a project, and the same text read as an SVG drawing.

#include "marchio/lettori_css.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string_view pagina(reinterpret_cast<const char*>(dati), dimensione);
    for (bool svg : {false, true}) {
        LettoMarchio letto;
        Marchio::leggiHTML(pagina, letto, svg);
    }
    return 0;
}
