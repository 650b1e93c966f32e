// SHA-256 of texts and of files, checked against the published test vectors; the million
// bytes of the last one are read from their file in many pieces.
#include "base/file.h"

#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Sha256, ValoriPubblicati) {
    const struct {
        std::string testo;
        const char* impronta;
    } casi[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    prove::CartellaTemporanea t;
    for (const auto& c : casi) {
        EXPECT_EQ(File::sha256(c.testo), c.impronta) << c.testo.size();
        prove::scrivi(t / "file", c.testo);
        EXPECT_EQ(Base::impronta(t / "file"), c.impronta) << c.testo.size();
    }
}
