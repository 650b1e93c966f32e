#include "base/errore.h"
#include "base/preferenze.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;
namespace fs = std::filesystem;

TEST(Preferenze, CartellaDiConfigurazione) {
    prove::AmbienteProva amb;
    amb.imposta("XDG_CONFIG_HOME", amb.radice() + "/conf");
    EXPECT_EQ(Preferenze::file(), amb.radice() + "/conf/Velmora/preferenze.json");
    amb.imposta("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(Preferenze::file(), amb.casa() + "/.config/Velmora/preferenze.json");
    // ~/.config does not exist yet: it is made on the first write.
    Preferenze::imposta("avvioImpostato", true);
    EXPECT_EQ(Preferenze::booleano("avvioImpostato"), true);
}

TEST(Preferenze, TipiSbagliatiAssenti) {
    prove::AmbienteProva amb;
    prove::scrivi(Preferenze::file(), R"({"a": 1, "b": "x", "c": true, "d": null})");
    EXPECT_EQ(Preferenze::booleano("a"), std::nullopt);
    EXPECT_EQ(Preferenze::testo("a"), std::nullopt);
    EXPECT_EQ(Preferenze::booleano("b"), std::nullopt);
    EXPECT_EQ(Preferenze::testo("b"), "x");
    EXPECT_EQ(Preferenze::booleano("c"), true);
    EXPECT_EQ(Preferenze::testo("d"), std::nullopt);
    EXPECT_EQ(Preferenze::booleano("manca"), std::nullopt);

    Preferenze::togli("b");
    EXPECT_EQ(Preferenze::testo("b"), std::nullopt);
    EXPECT_EQ(Preferenze::booleano("c"), true);
}

TEST(Preferenze, FileRovinatoMessoDaParte) {
    prove::AmbienteProva amb;
    prove::scrivi(Preferenze::file(), "[\"non un oggetto\"]");
    EXPECT_EQ(Preferenze::booleano("configurazioneCompletata"), std::nullopt);
    Preferenze::imposta("aiPreferita", "claude");
    EXPECT_EQ(Preferenze::testo("aiPreferita"), "claude");
    int copie = 0;
    for (const auto& e : fs::directory_iterator(fs::path(Preferenze::file()).parent_path()))
        if (e.path().filename().string().rfind("preferenze.json.illeggibile-", 0) == 0) ++copie;
    EXPECT_EQ(copie, 1);
}

TEST(Preferenze, ScritturaImpossibile) {
    prove::AmbienteProva amb;
    prove::scrivi(amb.radice() + "/un-file", "x");
    amb.imposta("XDG_CONFIG_HOME", amb.radice() + "/un-file");
    EXPECT_THROW(Preferenze::imposta("configurazioneCompletata", true), Base::ErroreScrittura);
}
