// Recognising the sessions that the runner itself started.
#include "agenti/ai.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;

TEST(DomandaDiVelmora, CartellaDiLavoroOMarcatore) {
    prove::AmbienteProva amb;
    amb.imposta("TANVIKS_DOMANDA_DI", std::nullopt);
    const std::string lavoro = AI::lavoro();
    std::filesystem::create_directories(lavoro + "/sotto/cartella");
    std::filesystem::create_directories(lavoro + "2");
    std::filesystem::create_directories(amb.radice() + "/progetto");
    std::filesystem::create_directory_symlink(lavoro, amb.radice() + "/collegamento");

    const std::map<std::string, std::string> senza{{"HOME", amb.casa()}};
    struct Caso {
        std::string cartella;
        bool atteso;
    };
    const Caso casi[] = {
        {lavoro, true},
        {lavoro + "/", true},
        {lavoro + "/sotto/cartella", true},
        {lavoro + "/sotto/../sotto", true},
        {amb.radice() + "/collegamento", true},
        {amb.radice() + "/collegamento/sotto", true},
        {lavoro + "2", false}, // a sibling whose name merely begins the same
        {amb.dati(), false},
        {amb.radice() + "/progetto", false},
        {"", false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cartella);
        EXPECT_EQ(AI::domandaDiVelmora(c.cartella, senza), c.atteso);
        EXPECT_EQ(AI::domandaDiVelmora(c.cartella), c.atteso); // this process has no marker
    }

    // The marker alone is enough, whatever its value, the empty one included.
    EXPECT_TRUE(AI::domandaDiVelmora(amb.radice() + "/progetto", {{"TANVIKS_DOMANDA_DI", ""}}));
    amb.imposta("TANVIKS_DOMANDA_DI", "qualcosa");
    EXPECT_TRUE(AI::domandaDiVelmora(amb.radice() + "/progetto"));
}
