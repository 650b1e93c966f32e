// The table of the library linked in: built into the programs that link it, and into
// velmora-hook's module, which gives it by its exported name.
#include "base/funzioni_openssl.h"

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

extern "C" __attribute__((visibility("default"))) const void* velmora_funzioni_openssl() {
    return &velmora::Base::tabella;
}
