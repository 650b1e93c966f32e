#include "base/lingua.h"
#include "base/scelta.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const char* valida1 = R"({"file": "a.css", "perche": "colori del cliente", "stato": "voluta", "extra": 1})";
const char* valida2 = R"({"file": "b.php", "perche": "dopo", "stato": "da_rivedere", "titolo": null,
                          "riferimento_cambiato": ["2024-05-01"], "non_serve_piu": "uguale"})";

std::vector<Scelta> caricaTesto(const prove::AmbienteProva& amb, const std::string& contenuto) {
    prove::scrivi(amb.radice() + "/scelte/sito.json", contenuto);
    return Scelta::carica(amb.radice() + "/scelte/sito.json");
}

} // namespace

TEST(Scelta, CaricaInOrdine) {
    prove::AmbienteProva amb;
    auto s = caricaTesto(amb, std::string("{\"sito\": \"/p\", \"scelte\": [") + valida2 + "," + valida1 + "]}");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (Scelta{.file = "b.php",
                            .stato = "da_rivedere",
                            .perche = "dopo",
                            .riferimento_cambiato = std::vector<std::string>{"2024-05-01"},
                            .non_serve_piu = "uguale"}));
    EXPECT_EQ(s[1], (Scelta{.file = "a.css", .stato = "voluta", .perche = "colori del cliente"}));
}

TEST(Scelta, TuttoONiente) {
    prove::AmbienteProva amb;
    const std::string casi[] = {
        std::string("{\"scelte\": [") + valida1 + "," + valida2 + R"(, {"file": "c.txt"}]})",
        std::string("{\"scelte\": [") + valida1 + R"(, {"file": "c.txt", "perche": "x", "dal": 20240501}]})",
        std::string("{\"scelte\": [") + valida1 + R"(, {"file": null, "perche": "x"}]})",
        std::string("{\"scelte\": [") + valida1 + R"(, {"file": "c", "perche": "x", "riferimento_cambiato": [1]}]})",
        std::string("{\"scelte\": [") + valida1 + R"(, "c.txt"]})",
        R"({"scelte": "a.css"})",
        R"({"scelte": null})",
        R"({"sito": "/p"})",
        std::string("[") + valida1 + "]",
        "{\"scelte\": [",
    };
    for (const auto& c : casi) EXPECT_TRUE(caricaTesto(amb, c).empty()) << c;
    EXPECT_TRUE(Scelta::carica(std::nullopt).empty());
    EXPECT_TRUE(Scelta::carica(amb.radice() + "/manca.json").empty());
}

TEST(Scelta, FormaJson) {
    Scelta minima{.file = "a/b.css", .perche = "voluto"};
    EXPECT_EQ(nlohmann::json(minima).dump(), R"({"file":"a/b.css","perche":"voluto"})");

    Scelta piena{.file = "f", .stato = "voluta", .titolo = "t", .perche = "p", .dal = "2024-01-02",
                 .fino_a = "2025-01-01", .quando = "q", .decisa_da = "tu", .da = "solvenna",
                 .riferimento_cambiato = std::vector<std::string>{}, .non_serve_piu = "sparito"};
    auto j = nlohmann::json(piena);
    EXPECT_EQ(j.size(), 11u);
    EXPECT_EQ(j["riferimento_cambiato"], nlohmann::json::array());
    EXPECT_EQ(j.get<Scelta>(), piena);
}

TEST(Scelta, DaRivedere) {
    const std::pair<std::optional<std::string>, bool> casi[] = {
        {"da_rivedere", true}, {"voluta", false}, {"Da_rivedere", false}, {"da_rivedere ", false}, {std::nullopt, false}};
    for (const auto& [stato, atteso] : casi)
        EXPECT_EQ((Scelta{.file = "f", .stato = stato, .perche = "p"}.eDaRivedere()), atteso) << stato.value_or("-");
}

// The language is fixed per process: each of these two cases needs a process of its own,
// as CTest gives it.
TEST(Scelta, TestoNonServeInInglese) {
    prove::AmbienteProva amb("en");
    ASSERT_FALSE(Lingua::italiano()) << "language already fixed in this process; run the case alone";
    auto testo = [](std::optional<std::string> v) { return Scelta{.file = "f", .perche = "p", .non_serve_piu = v}.testoNonServe(); };
    EXPECT_EQ(testo("uguale"), "This choice is no longer needed: the file matches the reference again. You can remove it.");
    EXPECT_EQ(testo("sparito"),
              "This choice is no longer needed: the file is gone from both the project and the reference. You can remove it.");
    EXPECT_EQ(testo("Uguale"), std::nullopt);
    EXPECT_EQ(testo(std::nullopt), std::nullopt);
}

TEST(Scelta, TestoNonServeInItaliano) {
    prove::AmbienteProva amb("it");
    ASSERT_TRUE(Lingua::italiano()) << "language already fixed in this process; run the case alone";
    auto testo = [](std::optional<std::string> v) { return Scelta{.file = "f", .perche = "p", .non_serve_piu = v}.testoNonServe(); };
    EXPECT_EQ(testo("uguale"), "Questa scelta non serve più: il file è di nuovo uguale al riferimento. Puoi toglierla.");
    EXPECT_EQ(testo("sparito"),
              "Questa scelta non serve più: il file non c'è più né nel progetto né nel riferimento. Puoi toglierla.");
    EXPECT_EQ(testo(""), std::nullopt);
}
