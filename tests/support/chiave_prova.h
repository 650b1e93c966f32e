#pragma once
// An Ed25519 key pair made for one test, to sign what the program checks with a public key.

#include <string>
#include <string_view>

namespace velmora::prove {

class ChiaveProva {
  public:
    ChiaveProva();
    ~ChiaveProva();
    ChiaveProva(const ChiaveProva&) = delete;
    ChiaveProva& operator=(const ChiaveProva&) = delete;

    // The public key's 32 raw bytes.
    std::string pubblica() const;
    // The 64-byte signature of `messaggio`.
    std::string firma(std::string_view messaggio) const;

  private:
    void* chiave_; // EVP_PKEY
};

// Standard base64 with padding.
std::string base64(std::string_view byte);

} // namespace velmora::prove
