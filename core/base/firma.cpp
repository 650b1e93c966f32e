#include "base/firma.h"

#include <openssl/evp.h>

#include <memory>

namespace velmora::Firma {

std::optional<std::string> daBase64(std::string_view testo) {
    // OpenSSL's decoder skips blanks and takes padding in odd places: the shape is
    // checked here first.
    if (testo.size() % 4 != 0) return std::nullopt;
    size_t riempimento = 0;
    while (riempimento < 2 && riempimento < testo.size() && testo[testo.size() - 1 - riempimento] == '=')
        ++riempimento;
    for (size_t i = 0; i < testo.size() - riempimento; ++i) {
        const char c = testo[i];
        const bool ammesso = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '+' || c == '/';
        if (!ammesso) return std::nullopt;
    }
    std::string r(testo.size() / 4 * 3, '\0');
    if (testo.empty()) return r;
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                  reinterpret_cast<const unsigned char*>(testo.data()), static_cast<int>(testo.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts the padding as zero bytes.
    r.resize(static_cast<size_t>(n) - riempimento);
    return r;
}

bool valida(std::string_view chiave, std::string_view messaggio, std::string_view firma) {
    if (chiave.size() != 32 || firma.size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> k(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(chiave.data()),
                                    chiave.size()),
        EVP_PKEY_free);
    if (!k) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(firma.data()), firma.size(),
                            reinterpret_cast<const unsigned char*>(messaggio.data()), messaggio.size()) == 1;
}

} // namespace velmora::Firma
