#pragma once
// OpenSSL's libcrypto as the digests and random identifiers reach it: one table of
// functions. Most programs link the library and get the table at once. velmora-hook gets it
// from a module beside the program (piattaforma/moduli.h), loaded at the first digest: a run
// that touches no project needs none, and the library's loading alone (its relocations and
// the pages they touch) would be a third of such a run.

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace velmora::Base {

// Raised whenever the table changes, so that a module of another build is refused.
inline constexpr int versioneFunzioniOpenSSL = 1;

struct FunzioniOpenSSL {
    int versione;
    // OpenSSL's, as named there.
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
    decltype(&::EVP_sha256) EVP_sha256;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
    decltype(&::RAND_bytes) RAND_bytes;
};

// The table; nullptr when the library cannot be had (velmora-hook's module missing or not
// loadable).
const FunzioniOpenSSL* funzioniOpenSSL();

} // namespace velmora::Base

// What the module gives, by this name: the table.
extern "C" const void* velmora_funzioni_openssl();
