// The table from the module beside the program, loaded on the first document read (see
// librerie_documenti.h): velmora-hook's way.
#include "marchio/librerie_documenti.h"

#include "piattaforma/moduli.h"

#include <unistd.h>

namespace velmora::Marchio {

namespace {

// Without the module every document reads as one that cannot be opened.
std::optional<std::set<std::string>> nessunPDF(int fd, size_t, int) {
    if (fd >= 0) ::close(fd);
    return std::nullopt;
}

zip_t* nessunoZip(int, int, int* errore) {
    if (errore) *errore = ZIP_ER_OPEN;
    return nullptr;
}

// No package ever opens, so the rest of libzip's functions are never called.
const LibrerieDocumenti senzaModulo{
    .versione = versioneLibrerieDocumenti, .nomiCaratteriPDF = &nessunPDF, .zip_fdopen = &nessunoZip};

} // namespace

const LibrerieDocumenti& librerieDocumenti() {
    static const LibrerieDocumenti* const librerie = Piattaforma::tabellaModulo<LibrerieDocumenti>(
        VELMORA_MODULO, "velmora_librerie_documenti", versioneLibrerieDocumenti);
    return librerie ? *librerie : senzaModulo;
}

} // namespace velmora::Marchio
