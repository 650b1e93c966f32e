#include "base/dati.h"
#include "base/errore.h"
#include "base/fine_lavoro_base.h"
#include "base/file.h"
#include "base/impostazioni.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string fileRegistro(const prove::AmbienteProva& amb) { return amb.dati() + "/riferimenti.json"; }

// Files of the data folder set aside as "<name>.illeggibile-<seconds>".
std::vector<fs::path> messiDaParte(const std::string& cartella, const std::string& nome) {
    std::vector<fs::path> r;
    std::regex forma(nome + R"(\.illeggibile-\d+)");
    for (const auto& e : fs::directory_iterator(cartella))
        if (std::regex_match(e.path().filename().string(), forma)) r.push_back(e.path());
    return r;
}

} // namespace

TEST(Registro, UnaChiaveRisoltaConIValoriDiPartenza) {
    prove::AmbienteProva amb;
    std::string rif = amb.radice() + "/rif", prog = amb.radice() + "/prog";
    fs::create_directories(rif);
    fs::create_directories(prog);
    fs::create_directory_symlink(rif, amb.radice() + "/via-link");
    fs::create_directory_symlink(prog, amb.radice() + "/prog-link");

    Impostazioni::aggiungiRiferimento(amb.radice() + "/via-link", {amb.radice() + "/prog-link"});
    Impostazioni::aggiungiRiferimento(rif, {});

    auto registro = FineLavoro::riferimenti();
    ASSERT_EQ(registro.size(), 1u);
    // Empty project list stays a list; no "mappa" key until a map is approved.
    EXPECT_EQ(registro[rif], (InfoRiferimento{.scelte = amb.dati() + "/scelte", .derivati = std::vector<std::string>{}}));
    EXPECT_EQ(prove::leggi(fileRegistro(amb)), "{\n  \"" + rif + "\": {\n    \"derivati\": [],\n    \"scelte\": \"" +
                                                   amb.dati() + "/scelte\"\n  }\n}");

    // An approved map and a chosen choices folder survive re-registration; projects are
    // resolved and kept in the given order, each once: a link to a listed project is that
    // project, not a second card.
    registro[rif].mappa = "/mappe/rif.json";
    registro[rif].scelte = "/altrove";
    Impostazioni::salvaRiferimenti(registro);
    Impostazioni::aggiungiRiferimento(amb.radice() + "/via-link", {amb.radice() + "/prog-link", prog, "/non/esiste/"});
    EXPECT_EQ(FineLavoro::riferimenti(),
              (std::map<std::string, InfoRiferimento>{
                  {rif, {.mappa = "/mappe/rif.json",
                         .scelte = "/altrove",
                         .derivati = std::vector<std::string>{prog, "/non/esiste"}}}}));
}

TEST(Registro, TogliereUsaLaChiaveComeDataEDRiscriveSempre) {
    prove::AmbienteProva amb;
    std::string rif = amb.radice() + "/rif";
    fs::create_directories(rif);
    fs::create_directory_symlink(rif, amb.radice() + "/via-link");
    prove::scrivi(fileRegistro(amb), "{\"" + rif + "\":{\"derivati\":[],\"altro\":1}}");

    Impostazioni::togliRiferimento(amb.radice() + "/via-link"); // not resolved: nothing removed
    EXPECT_EQ(FineLavoro::riferimenti().size(), 1u);
    // Rewritten all the same: pretty, and the unknown key dropped.
    EXPECT_EQ(prove::leggi(fileRegistro(amb)), "{\n  \"" + rif + "\": {\n    \"derivati\": []\n  }\n}");

    Impostazioni::togliRiferimento(rif);
    EXPECT_TRUE(FineLavoro::riferimenti().empty());
    EXPECT_EQ(prove::leggi(fileRegistro(amb)), "{}");
    EXPECT_TRUE(messiDaParte(amb.dati(), "riferimenti.json").empty());

    // The key exactly: a decomposed spelling names another folder.
    const std::string scomposto = "/lavori/cafe\u0301", composto = "/lavori/caf\u00e9";
    Impostazioni::salvaRiferimenti({{scomposto, InfoRiferimento{}}});
    Impostazioni::togliRiferimento(composto);
    EXPECT_EQ(FineLavoro::riferimenti().count(scomposto), 1u);
    Impostazioni::togliRiferimento(scomposto);
    EXPECT_TRUE(FineLavoro::riferimenti().empty());
}

TEST(Registro, FileIlleggibileMessoDaParte) {
    const std::string casi[] = {
        "[1, 2]",                          // not an object
        "{\"/r\": {\"derivati\": 3}}",     // an object of the wrong shape
        "{\"/r\": {\"derivati\": [\"/p\", 4]}}",
        "{\"/r\": [], \"/s\": {}}",
        "{\"/r\": {\"mappa\": ",           // not JSON
        "\xff\xfe garbage",
    };
    for (const auto& contenuto : casi) {
        SCOPED_TRACE(contenuto);
        prove::AmbienteProva amb;
        prove::scrivi(fileRegistro(amb), contenuto);
        EXPECT_TRUE(FineLavoro::riferimenti().empty());

        int64_t prima = File::secondiOra();
        Impostazioni::aggiungiRiferimento("/r", {"/p"});
        int64_t dopo = File::secondiOra();

        auto copie = messiDaParte(amb.dati(), "riferimenti.json");
        ASSERT_EQ(copie.size(), 1u);
        EXPECT_EQ(prove::leggi(copie[0]), contenuto);
        int64_t secondi = std::stoll(copie[0].extension().string().substr(1).substr(std::string("illeggibile-").size()));
        EXPECT_GE(secondi, prima);
        EXPECT_LE(secondi, dopo);
        EXPECT_EQ(prove::leggi(fileRegistro(amb)), "{\n  \"/r\": {\n    \"derivati\": [\n      \"/p\"\n    ],\n"
                                                   "    \"scelte\": \"" + amb.dati() + "/scelte\"\n  }\n}");
    }
}

TEST(Registro, FileBuonoOVuotoNonMessoDaParte) {
    for (const std::string contenuto : {"", "{\"/r\": {\"mappa\": null, \"derivati\": [\"/p\"], \"nuovo\": true}}"}) {
        prove::AmbienteProva amb;
        prove::scrivi(fileRegistro(amb), contenuto);
        Impostazioni::aggiungiRiferimento("/s", {});
        EXPECT_TRUE(messiDaParte(amb.dati(), "riferimenti.json").empty()) << contenuto;
    }
}

TEST(Registro, ErroreDiScritturaLanciato) {
    prove::AmbienteProva amb;
    prove::scrivi(amb.radice() + "/un-file", "x");
    amb.imposta("VELMORA_DATI", amb.radice() + "/un-file/dati");
    EXPECT_THROW(Impostazioni::aggiungiRiferimento("/r", {}), Base::ErroreScrittura);
    EXPECT_THROW(Impostazioni::scriviMaiAprire({}), Base::ErroreScrittura);
    EXPECT_TRUE(FineLavoro::riferimenti().empty());
}

TEST(ChiaveProgetto, SediciCifreDellImpronta) {
    EXPECT_EQ(FineLavoro::chiave("/a/b"), "662b7b62a798bb2d");
    EXPECT_EQ(FineLavoro::chiave("/a/b/"), "6c591c78154323b3");
    for (const std::string p : {"", "/a/b", "/a/b/", "/Users/è/progetto"}) {
        std::string k = FineLavoro::chiave(p);
        EXPECT_EQ(k.size(), 16u);
        EXPECT_EQ(k.find_first_not_of("0123456789abcdef"), std::string::npos) << k;
    }
}
