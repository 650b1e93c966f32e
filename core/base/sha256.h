#pragma once
// SHA-256 computed here, as FIPS 180-4 defines it. OpenSSL's (base/funzioni_openssl.h) is
// many times faster per byte, and digests long texts and files whenever it can be had; a
// short text (a record's name, a key of a few hundred bytes) is digested here, which spares
// it the loading and start of the library: in velmora-hook they cost more than the check of
// an unchanged project in Git does besides Git itself. Without OpenSSL (the hook's module
// missing) every digest is made here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::Base {

// The longest text that File::sha256 digests here even when OpenSSL is there.
inline constexpr size_t massimoSha256Breve = 64 * 1024;

class Sha256 {
  public:
    void aggiungi(std::string_view byte);
    std::array<uint8_t, 32> fine();

  private:
    uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char blocco_[64] = {};
    size_t nelBlocco_ = 0;
    uint64_t totale_ = 0;
};

} // namespace velmora::Base
