#include "piattaforma/moduli.h"

#include "piattaforma/piattaforma.h"

#include <dlfcn.h>
#include <string>

namespace velmora::Piattaforma {

const void* tabellaModulo(const char* file, const char* entrata) {
    const std::string programma = eseguibile();
    const size_t barra = programma.rfind('/');
    if (barra == std::string::npos) return nullptr;
    const std::string modulo = programma.substr(0, barra + 1) + file;
    // Its libraries stay out of the program's own scope, so that none of them stands in for
    // a library the program carries inside.
    void* aperto = ::dlopen(modulo.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!aperto) return nullptr;
    const auto tabella = reinterpret_cast<const void* (*)()>(::dlsym(aperto, entrata));
    return tabella ? tabella() : nullptr;
}

} // namespace velmora::Piattaforma
