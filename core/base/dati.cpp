#include "base/dati.h"

#include "piattaforma/piattaforma.h"

#include <cstdlib>

namespace velmora::Base {

std::string dati() {
    if (const char* v = std::getenv("VELMORA_DATI"); v && *v) return v;
    return Piattaforma::supporto() + "/Velmora";
}

} // namespace velmora::Base
