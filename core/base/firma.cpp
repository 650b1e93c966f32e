/*
 * Strict base64 decoding and Ed25519 verification through Nettle; the two functions share no state
 * and check sizes before calling it.
 */
#include "base/firma.h"

#include <nettle/base64.h>
#include <nettle/eddsa.h>

namespace velmora::Firma {

std::optional<std::string> daBase64(std::string_view testo) {
    // Nettle's decoder skips blanks: the shape is checked here first.
    if (testo.size() % 4 != 0) return std::nullopt;
    size_t riempimento = 0;
    // A third '=' is not counted and fails the loop below: "A===" gives 2 here, then is refused at
    // index 1.
    while (riempimento < 2 && riempimento < testo.size() && testo[testo.size() - 1 - riempimento] == '=')
        ++riempimento;
    for (size_t i = 0; i < testo.size() - riempimento; ++i) {
        const char c = testo[i];
        const bool ammesso = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '+' || c == '/';
        if (!ammesso) return std::nullopt;
    }
    std::string r(BASE64_DECODE_LENGTH(testo.size()), '\0');
    base64_decode_ctx ctx;
    ::base64_decode_init(&ctx);
    size_t n = r.size();
    if (!::base64_decode_update(&ctx, &n, reinterpret_cast<uint8_t*>(r.data()), testo.size(), testo.data()) ||
        !::base64_decode_final(&ctx))
        return std::nullopt;
    // The buffer was sized for the upper bound; n now holds the bytes really written, 2 for
    // "TWE=".
    r.resize(n);
    return r;
}

bool valida(std::string_view chiave, std::string_view messaggio, std::string_view firma) {
    // Nettle gets bare pointers and reads fixed lengths, so a shorter view would be read past its
    // end.
    if (chiave.size() != ED25519_KEY_SIZE || firma.size() != ED25519_SIGNATURE_SIZE) return false;
    return ::ed25519_sha512_verify(reinterpret_cast<const uint8_t*>(chiave.data()), messaggio.size(),
                                   reinterpret_cast<const uint8_t*>(messaggio.data()),
                                   reinterpret_cast<const uint8_t*>(firma.data())) == 1;
}

} // namespace velmora::Firma
