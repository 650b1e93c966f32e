#include "base/impostazioni.h"
#include "base/preferenze.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;
namespace fs = std::filesystem;

using Elenco = std::map<std::string, std::vector<std::string>>;

TEST(ScritturaMaiAprire, AggiungiETogli) {
    prove::AmbienteProva amb;
    std::string clienti = amb.radice() + "/clienti";
    fs::create_directories(clienti + "/Riservato");
    fs::create_directory_symlink(clienti + "/Riservato", amb.radice() + "/scorciatoia");
    std::string file = amb.dati() + "/mai-aprire.json";

    Impostazioni::aggiungiMaiAprire(amb.radice() + "/scorciatoia"); // stored resolved
    Impostazioni::aggiungiMaiAprire(clienti + "/Contratti/");
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{clienti, {"Riservato", "Contratti"}}}));

    // Already listed: unchanged, but the file is written again (here: made pretty).
    prove::scrivi(file, "{\"" + clienti + "\":[\"Riservato\",\"Contratti\"]}");
    Impostazioni::aggiungiMaiAprire(clienti + "/Riservato");
    EXPECT_EQ(prove::leggi(file), "{\n  \"" + clienti + "\": [\n    \"Riservato\",\n    \"Contratti\"\n  ]\n}");

    // Removal does not resolve: the link names another parent, so nothing goes.
    Impostazioni::togliMaiAprire(amb.radice() + "/scorciatoia");
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{clienti, {"Riservato", "Contratti"}}}));

    Impostazioni::togliMaiAprire(clienti + "/Riservato");
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{clienti, {"Contratti"}}}));
    Impostazioni::togliMaiAprire(clienti + "/Contratti");
    EXPECT_EQ(Impostazioni::maiAprire(), Elenco{});
    EXPECT_EQ(prove::leggi(file), "{}");
}

TEST(ScritturaMaiAprire, NomiCanonicamenteUguali) {
    prove::AmbienteProva amb;
    const std::string nfd = "Perche\xcc\x81", nfc = "Perch\xc3\xa9";
    Impostazioni::scriviMaiAprire({{"/p", {nfd, "x", nfd}}});
    Impostazioni::aggiungiMaiAprire("/p/" + nfc);
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{"/p", {nfd, "x", nfd}}}));
    Impostazioni::togliMaiAprire("/p/" + nfc);
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{"/p", {"x"}}}));
}

TEST(ScritturaMaiAprire, ElencoOrdinato) {
    prove::AmbienteProva amb;
    // "é" decomposed sorts, once composed, after "f".
    Impostazioni::scriviMaiAprire({{"~/b", {"x"}}, {"/a", {"z", "y"}}, {"/c", {"e\xcc\x81", "f"}}, {"/vuoto", {}}});
    EXPECT_EQ(Impostazioni::elencoMaiAprire(),
              (std::vector<std::string>{"/a/y", "/a/z", "/c/f", "/c/e\xcc\x81", "~/b/x"}));
}

TEST(ScritturaMaiAprire, VoceDiFormaSbagliataMessaDaParte) {
    prove::AmbienteProva amb;
    std::string file = amb.dati() + "/mai-aprire.json";
    const std::string prima = "{\"/a\": [\"x\"], \"/b\": \"y\", \"/c\": [1]}";
    prove::scrivi(file, prima);
    // Only the bad entries are absent for the reader...
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{"/a", {"x"}}}));

    Impostazioni::aggiungiMaiAprire("/d/z");
    // ...and the file that held them is kept aside before the rewrite drops them.
    int copie = 0;
    for (const auto& e : fs::directory_iterator(amb.dati()))
        if (e.path().filename().string().rfind("mai-aprire.json.illeggibile-", 0) == 0) {
            ++copie;
            EXPECT_EQ(prove::leggi(e.path()), prima);
        }
    EXPECT_EQ(copie, 1);
    EXPECT_EQ(Impostazioni::maiAprire(), (Elenco{{"/a", {"x"}}, {"/d", {"z"}}}));
}

TEST(Configurazione, FlagNellePreferenze) {
    prove::AmbienteProva amb;
    EXPECT_FALSE(Impostazioni::configurazioneCompletata());
    Preferenze::imposta("aiPreferita", "codex");
    Impostazioni::configurazioneCompletata(true);
    EXPECT_TRUE(Impostazioni::configurazioneCompletata());
    EXPECT_EQ(prove::leggi(amb.casa() + "/.config/Velmora/preferenze.json"),
              "{\n  \"aiPreferita\": \"codex\",\n  \"configurazioneCompletata\": true\n}");

    // Read at every access; a value of another type counts as absent.
    prove::scrivi(amb.casa() + "/.config/Velmora/preferenze.json", "{\"configurazioneCompletata\": \"true\"}");
    EXPECT_FALSE(Impostazioni::configurazioneCompletata());
    Impostazioni::configurazioneCompletata(false);
    EXPECT_FALSE(Impostazioni::configurazioneCompletata());
}
