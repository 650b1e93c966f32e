// The table from the module beside the program, loaded at the first digest (see
// funzioni_openssl.h): velmora-hook's way.
#include "base/funzioni_openssl.h"

#include "piattaforma/moduli.h"

namespace velmora::Base {

const FunzioniOpenSSL* funzioniOpenSSL() {
    static const FunzioniOpenSSL* const funzioni = Piattaforma::tabellaModulo<FunzioniOpenSSL>(
        VELMORA_MODULO, "velmora_funzioni_openssl", versioneFunzioniOpenSSL);
    return funzioni;
}

} // namespace velmora::Base
