// The table of the library linked in: built into the programs that link it, and into
// velmora-hook's module, which gives it by its exported name.
#include "base/funzioni_openssl.h"

#include <openssl/crypto.h>

namespace velmora::Base {

namespace {

const FunzioniOpenSSL tabella{
    .versione = versioneFunzioniOpenSSL,
    .EVP_MD_CTX_new = &::EVP_MD_CTX_new,
    .EVP_MD_CTX_free = &::EVP_MD_CTX_free,
    .EVP_sha256 = &::EVP_sha256,
    .EVP_DigestInit_ex = &::EVP_DigestInit_ex,
    .EVP_DigestUpdate = &::EVP_DigestUpdate,
    .EVP_DigestFinal_ex = &::EVP_DigestFinal_ex,
    .RAND_bytes = &::RAND_bytes,
};

} // namespace

const FunzioniOpenSSL* funzioniOpenSSL() { return &tabella; }

} // namespace velmora::Base

// velmora-hook's module: the hook only makes digests and random names, which the system's
// OpenSSL configuration file does not change, so it is not read (reading it was a third of
// the library's start, paid by every check).
extern "C" __attribute__((visibility("default"))) const void* velmora_funzioni_openssl() {
    if (OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) != 1) return nullptr;
    return &velmora::Base::tabella;
}
