// A map approved in the application is what the end-of-work check of velmora-hook goes by.
#include "agenti/ricordo.h"
#include "banco.h"
#include "base/regole.h"
#include "opinioni/mappa.h"

#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::Banco;
using nlohmann::json;

TEST(MappaApprovata, LaFineLavoroLaSegue) {
    Banco b;
    const std::string rif = b.amb.radice() + "/_Modello_", sito = b.progetti + "/sito";
    for (const char* f : {"index.php", "menu.php", "note.md"}) {
        prove::scrivi(rif + "/" + f, std::string("dal modello: ") + f + "\n");
        prove::scrivi(sito + "/" + f, std::string("dal modello: ") + f + "\n");
    }
    Impostazioni::salvaRiferimenti({{rif, InfoRiferimento{std::nullopt, std::nullopt, std::vector<std::string>{sito}}}});

    // The agent's answer as the opinion window approves it.
    const auto domanda = Mappa::domanda(rif, {sito});
    const json risposta = json::parse(R"({"riassunto": "un sito", "parti": [
        {"tipo": "fissa", "nome": "struttura", "file": ["index.php", "menu.php"]},
        {"tipo": "libera", "nome": "testi", "file": ["*.md"]}]})");
    const auto controllo = Mappa::controlla(risposta, domanda.file);
    EXPECT_TRUE(controllo.inventati.empty());
    EXPECT_TRUE(controllo.dimenticati.empty());
    Mappa::approva(risposta, rif, domanda.file, "Modello", "Proposta da Claude Code, approvata in Velmora.");
    const Regole regole = Regole::carica(FineLavoro::riferimenti().at(rif).mappa);
    EXPECT_EQ(regole.nome, "Modello");
    EXPECT_EQ(regole.file, (std::map<std::string, std::string>{
                               {"index.php", "fissa"}, {"menu.php", "fissa"}, {"note.md", "libera"}}));

    const std::string fine = json{{"session_id", "s-1"}, {"cwd", sito}, {"hook_event_name", "Stop"}}.dump();
    ASSERT_EQ(b.avvia({"claude"}, fine).codice, 0);
    // A fixed file and a free one drift: only the fixed one is reported.
    prove::scrivi(sito + "/menu.php", "il menu cambiato\n");
    prove::scrivi(sito + "/note.md", "le nostre note\n");
    ASSERT_EQ(b.avvia({"claude"}, fine).codice, 0);

    const std::string segnalazione = "Parte fissa diversa dal riferimento: menu.php";
    EXPECT_EQ(b.righe(), (std::vector<std::string>{
                             "claude " + sito + ": 0 segnalazioni, 0 nuove",
                             "claude " + sito + ": 1 segnalazioni, 1 nuove",
                             "notifica: Velmora \u00b7 sito | Dopo il lavoro di Claude Code: " + segnalazione}));
    const auto ricordo = FineLavoro::leggiRicordo(sito);
    ASSERT_TRUE(ricordo);
    EXPECT_EQ(ricordo->segnalazioni, std::vector<std::string>{segnalazione});
}
