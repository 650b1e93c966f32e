#include "base/sha256.h"

#include <algorithm>
#include <cstring>

namespace velmora::Base {

namespace {

constexpr uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t ruota(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One block of 64 bytes into the state.
void blocco(uint32_t h[8], const unsigned char* p) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{p[4 * i]} << 24 | uint32_t{p[4 * i + 1]} << 16 | uint32_t{p[4 * i + 2]} << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = ruota(w[i - 15], 7) ^ ruota(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = ruota(w[i - 2], 17) ^ ruota(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = hh + (ruota(e, 6) ^ ruota(e, 11) ^ ruota(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
        const uint32_t t2 = (ruota(a, 2) ^ ruota(a, 13) ^ ruota(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
}

} // namespace

void Sha256::aggiungi(std::string_view byte) {
    const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
    size_t n = byte.size();
    totale_ += n;
    if (nelBlocco_) {
        const size_t presi = std::min(n, sizeof blocco_ - nelBlocco_);
        std::memcpy(blocco_ + nelBlocco_, p, presi);
        nelBlocco_ += presi, p += presi, n -= presi;
        if (nelBlocco_ < sizeof blocco_) return;
        blocco(h_, blocco_);
        nelBlocco_ = 0;
    }
    for (; n >= 64; n -= 64, p += 64) blocco(h_, p);
    std::memcpy(blocco_, p, n);
    nelBlocco_ = n;
}

std::array<uint8_t, 32> Sha256::fine() {
    // The last bytes, the bit 1, zeros, and the length in bits: one block or two.
    unsigned char coda[128] = {};
    std::memcpy(coda, blocco_, nelBlocco_);
    coda[nelBlocco_] = 0x80;
    const size_t n = nelBlocco_ < 56 ? 64 : 128;
    const uint64_t bit = totale_ * 8;
    for (int i = 0; i < 8; ++i) coda[n - 1 - static_cast<size_t>(i)] = static_cast<unsigned char>(bit >> (8 * i));
    for (size_t i = 0; i < n; i += 64) blocco(h_, coda + i);
    std::array<uint8_t, 32> r{};
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 4; ++j) r[4 * i + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
    return r;
}

} // namespace velmora::Base
