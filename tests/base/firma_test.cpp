// Signatures of the maker's key and their base64.

#include "base/firma.h"

#include "support/chiave_prova.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

std::string daEsadecimale(std::string_view t) {
    std::string r;
    for (size_t i = 0; i + 1 < t.size(); i += 2)
        r += static_cast<char>(std::stoi(std::string(t.substr(i, 2)), nullptr, 16));
    return r;
}

} // namespace

TEST(Firma, Base64) {
    const struct {
        const char* testo;
        std::optional<std::string> byte;
    } casi[] = {
        {"", std::string()},
        {"YQ==", std::string("a")},
        {"YWI=", std::string("ab")},
        {"YWJj", std::string("abc")},
        {"//79", std::string("\xff\xfe\xfd")},
        {"YWJjZA==", std::string("abcd")},
        {"YQ", std::nullopt},     // padding left out
        {"YQ=a", std::nullopt},   // padding inside
        {"Y Q==", std::nullopt},  // blanks the decoder would skip
        {"YWJj\n", std::nullopt}, // a line end
        {"YW-j", std::nullopt},   // the URL alphabet
        {"Y===", std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Firma::daBase64(c.testo), c.byte) << c.testo;
}

// The published test vectors of Ed25519, and a signature of one of them made malleable (its
// scalar plus the group's order, which the standard refuses).
TEST(Firma, Ed25519ValoriPubblicati) {
    const struct {
        const char *chiave, *messaggio, *firma;
        bool valida;
    } casi[] = {
        {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25"
         "bf5f0595bbe24655141438e7a100b",
         true},
        {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387"
         "b2eaeb4302aeeb00d291612bb0c00",
         true},
        {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7"
         "c15e9716ed28dc027beceea1ec40a",
         true},
        {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69daf52db7415978abc61b2c2eb6aeebfca0387"
         "b2eaeb4302aeeb00d291612bb0c10",
         false},
        // The second key with the third message.
        {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7"
         "c15e9716ed28dc027beceea1ec40a",
         false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Firma::valida(daEsadecimale(c.chiave), daEsadecimale(c.messaggio), daEsadecimale(c.firma)),
                  c.valida)
            << c.chiave << " " << c.messaggio << " " << c.firma;
}

// Made by another library's signer.
TEST(Firma, Ed25519) {
    prove::ChiaveProva chiave, altra;
    const std::string messaggio = "{\"versione\": \"2.1\"}";
    const std::string firma = chiave.firma(messaggio);
    EXPECT_TRUE(Firma::valida(chiave.pubblica(), messaggio, firma));

    std::string cambiato = messaggio;
    cambiato[5] ^= 1;
    std::string firmaCambiata = firma;
    firmaCambiata[10] ^= 0x40;
    EXPECT_FALSE(Firma::valida(chiave.pubblica(), cambiato, firma));
    EXPECT_FALSE(Firma::valida(chiave.pubblica(), messaggio, firmaCambiata));
    EXPECT_FALSE(Firma::valida(altra.pubblica(), messaggio, firma));
    EXPECT_FALSE(Firma::valida(chiave.pubblica().substr(1), messaggio, firma));
    EXPECT_FALSE(Firma::valida(chiave.pubblica(), messaggio, firma.substr(0, 63)));
    EXPECT_FALSE(Firma::valida(std::string(32, '\0'), messaggio, std::string(64, '\0')));
}
