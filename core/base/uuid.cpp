#include "base/uuid.h"

#include "piattaforma/piattaforma.h"

#include <array>
#include <cstdint>
#include <random>

namespace velmora::Base {

std::string uuid() {
    std::array<uint8_t, 16> b{};
    // The library's generator stands in should the system's source ever fail.
    if (!Piattaforma::byteCasuali(b.data(), b.size())) {
        std::random_device r;
        for (auto& x : b) x = static_cast<uint8_t>(r());
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char cifre[] = "0123456789ABCDEF";
    std::string t;
    t.reserve(36);
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) t += '-';
        t += cifre[b[i] >> 4];
        t += cifre[b[i] & 0x0F];
    }
    return t;
}

} // namespace velmora::Base
