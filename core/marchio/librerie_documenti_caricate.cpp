// The table from the module beside the program, loaded on the first document read (see
// librerie_documenti.h): velmora-hook's way.
#include "marchio/librerie_documenti.h"

#include "piattaforma/piattaforma.h"

#include <dlfcn.h>

// Set by the build: the module's file name.
#ifndef VELMORA_MODULO_DOCUMENTI
#define VELMORA_MODULO_DOCUMENTI "velmora-documenti.so"
#endif

namespace velmora::Marchio {

namespace {

const LibrerieDocumenti* carica() {
    // Only ever from the folder of the program itself, never from a search path, the
    // environment or the current folder.
    const std::string programma = Piattaforma::eseguibile();
    const size_t barra = programma.rfind('/');
    if (barra == std::string::npos) return nullptr;
    const std::string modulo = programma.substr(0, barra + 1) + VELMORA_MODULO_DOCUMENTI;
    // Kept until the program ends; its libraries stay out of the program's own scope.
    void* aperto = ::dlopen(modulo.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!aperto) return nullptr;
    const auto tabella = reinterpret_cast<decltype(&velmora_librerie_documenti)>(
        ::dlsym(aperto, "velmora_librerie_documenti"));
    const LibrerieDocumenti* l = tabella ? tabella() : nullptr;
    return l && l->versione == versioneLibrerieDocumenti ? l : nullptr;
}

} // namespace

const LibrerieDocumenti* librerieDocumenti() {
    static const LibrerieDocumenti* const librerie = carica();
    return librerie;
}

} // namespace velmora::Marchio
