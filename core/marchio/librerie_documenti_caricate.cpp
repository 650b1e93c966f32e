// The table from the module beside the program, loaded on the first document read (see
// librerie_documenti.h): velmora-hook's way.
#include "marchio/librerie_documenti.h"

#include "piattaforma/moduli.h"

namespace velmora::Marchio {

const LibrerieDocumenti* librerieDocumenti() {
    static const LibrerieDocumenti* const librerie = Piattaforma::tabellaModulo<LibrerieDocumenti>(
        VELMORA_MODULO, "velmora_librerie_documenti", versioneLibrerieDocumenti);
    return librerie;
}

} // namespace velmora::Marchio
