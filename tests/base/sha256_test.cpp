// SHA-256 computed here gives OpenSSL's digest: at every length around the 64-byte blocks and
// the padding's edge, fed whole or in pieces of any size, and through File::sha256 on both
// sides of the length where it hands over to OpenSSL.
#include "base/file.h"
#include "base/sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <random>

using namespace velmora;

namespace {

std::string esadecimale(const unsigned char* b, size_t n) {
    static const char cifre[] = "0123456789abcdef";
    std::string r;
    for (size_t i = 0; i < n; ++i) r += {cifre[b[i] >> 4], cifre[b[i] & 15]};
    return r;
}

std::string diOpenSSL(std::string_view t) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EXPECT_EQ(EVP_Digest(t.data(), t.size(), md, &n, EVP_sha256(), nullptr), 1);
    return esadecimale(md, n);
}

// Fed in pieces of `pezzo` bytes.
std::string qui(std::string_view t, size_t pezzo) {
    Base::Sha256 s;
    for (size_t i = 0; i < t.size(); i += pezzo) s.aggiungi(t.substr(i, pezzo));
    const auto r = s.fine();
    return esadecimale(r.data(), r.size());
}

} // namespace

TEST(Sha256, ComeOpenSSL) {
    EXPECT_EQ(qui("", 1), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(qui("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(qui("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 64),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");

    std::mt19937 caso(57);
    std::string t(Base::massimoSha256Breve + 2, '\0');
    for (auto& c : t) c = static_cast<char>(caso());
    for (size_t n = 0; n <= 200; ++n) {
        const std::string_view v(t.data(), n);
        const std::string atteso = diOpenSSL(v);
        for (size_t pezzo : {1, 7, 63, 64, 65, 1000}) EXPECT_EQ(qui(v, pezzo), atteso) << n << " a pezzi di " << pezzo;
    }
    for (size_t n : {size_t{4095}, size_t{4096}, size_t{100000}, Base::massimoSha256Breve, Base::massimoSha256Breve + 1}) {
        const std::string_view v(t.data(), std::min(n, t.size()));
        EXPECT_EQ(File::sha256(v), diOpenSSL(v)) << n;
        EXPECT_EQ(qui(v, 4096), diOpenSSL(v)) << n;
    }
}
