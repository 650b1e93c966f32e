#include "support/chiave_prova.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace velmora::prove {

namespace {
EVP_PKEY* k(void* p) { return static_cast<EVP_PKEY*>(p); }
} // namespace

ChiaveProva::ChiaveProva() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    EVP_PKEY_CTX_free);
    EVP_PKEY* chiave = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &chiave) != 1)
        throw std::runtime_error("no Ed25519 key");
    chiave_ = chiave;
}

ChiaveProva::~ChiaveProva() { EVP_PKEY_free(k(chiave_)); }

std::string ChiaveProva::pubblica() const {
    std::string r(32, '\0');
    size_t n = r.size();
    EVP_PKEY_get_raw_public_key(k(chiave_), reinterpret_cast<unsigned char*>(r.data()), &n);
    r.resize(n);
    return r;
}

std::string ChiaveProva::firma(std::string_view messaggio) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string r(64, '\0');
    size_t n = r.size();
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k(chiave_)) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(r.data()), &n,
                       reinterpret_cast<const unsigned char*>(messaggio.data()), messaggio.size()) != 1)
        throw std::runtime_error("no signature");
    r.resize(n);
    return r;
}

std::string base64(std::string_view byte) {
    std::string r(4 * ((byte.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                  reinterpret_cast<const unsigned char*>(byte.data()), static_cast<int>(byte.size()));
    r.resize(static_cast<size_t>(n));
    return r;
}

} // namespace velmora::prove
