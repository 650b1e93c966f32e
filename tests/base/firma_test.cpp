// Signatures of the maker's key and their base64.

#include "base/firma.h"

#include "support/chiave_prova.h"

#include <gtest/gtest.h>

using namespace velmora;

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
        {"YQ", std::nullopt},      // padding left out
        {"YQ=a", std::nullopt},    // padding inside
        {"Y Q==", std::nullopt},   // blanks the decoder would skip
        {"YWJj\n", std::nullopt},  // a line end
        {"YW-j", std::nullopt},    // the URL alphabet
        {"Y===", std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Firma::daBase64(c.testo), c.byte) << c.testo;
}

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
