// The setup model in a temporary home: re-reading the agents, connecting and disconnecting
// them in their real settings files, the reference and its projects, saving, the first
// check and installing the Cursor agent's program from a local server.

#include "agenti/collega.h"
#include "agenti/finto_agente.h"
#include "app/aiuto.h"
#include "app/info_ai.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/percorsi.h"
#include "impostazioni/procedura.h"
#include "piattaforma/parole.h"
#include "riferimento/coerenza.h"
#include "stato/stato_app.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <deque>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

class ProvaProcedura : public ::testing::Test {
  protected:
    explicit ProvaProcedura(const std::string& lingua = "it") : amb(lingua) {
        amb.imposta("TANVIKS_APPLICAZIONI", amb.radice() + "/applicazioni");
        // The agents the next re-read gives, and the folders the picker answers, in turn.
        p = std::make_unique<Procedura>(
            Procedura::Servizi{.sceltaCartella = [this](const std::string& m) -> std::optional<std::string> {
                                   richieste.push_back(m);
                                   if (risposte.empty()) return std::nullopt;
                                   auto r = risposte.front();
                                   risposte.pop_front();
                                   return r;
                               },
                               .aggiorna = [this] { ++aggiornamenti; },
                               .leggiAI = [this] { return agenti; },
                               .programmaHook = std::string("/opt/velmora/libexec/velmora/velmora-hook"),
                               .installaCursor = {}});
    }

    // Reads the agents and waits for the result.
    void rileggi() {
        p->rileggiAI();
        ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
    }

    std::string impostazioni(const std::string& id) const {
        return Collega::fileImpostazioni(amb.casa()).at(id);
    }

    prove::AmbienteProva amb;
    std::vector<InfoAI> agenti;
    std::deque<std::optional<std::string>> risposte;
    std::vector<std::string> richieste;
    int aggiornamenti = 0;
    std::unique_ptr<Procedura> p;
};

} // namespace

TEST_F(ProvaProcedura, RiletturaEScelte) {
    agenti = {prove::infoAI("claude", true), prove::infoAI("codex", false)};
    rileggi();
    EXPECT_EQ(p->ai(), agenti);
    // First seen: chosen when installed.
    EXPECT_EQ(p->scelte(), (std::map<std::string, bool>{{"claude", true}, {"codex", false}}));

    // A later read keeps every choice and adds the newcomers; the gone ones stay.
    p->impostaScelta("claude", false);
    agenti = {prove::infoAI("codex", true), prove::infoAI("cursor", true)};
    p->ricomincia();
    EXPECT_TRUE(p->caricamento());
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
    EXPECT_EQ(p->ai(), agenti);
    EXPECT_EQ(p->scelte(),
              (std::map<std::string, bool>{{"claude", false}, {"codex", false}, {"cursor", true}}));
}

// The agents as the fake programs in the home report them, read off the main thread.
TEST_F(ProvaProcedura, LetturaDegliAgentiVeri) {
    for (const char* programma : {"claude", "codex"}) {
        fs::create_directories(amb.casa() + "/.local/bin");
        fs::create_symlink(prove::fintoAgente, amb.casa() + "/.local/bin/" + programma);
    }
    amb.imposta("FINTO_AGENTE_MODO", "testo");
    amb.imposta("FINTO_AGENTE_RISPOSTA", "{\"loggedIn\": true}");
    Procedura vera({.aggiorna = [] {}});
    vera.rileggiAI();
    ASSERT_TRUE(prove::aspetta([&] { return !vera.caricamento(); }));
    ASSERT_EQ(vera.ai().size(), 4u);
    std::vector<std::tuple<std::string, bool, std::optional<bool>>> visti;
    for (const auto& a : vera.ai())
        visti.emplace_back(a.id, a.installata, a.accesso);
    EXPECT_THAT(visti,
                ElementsAre(std::tuple("claude", true, true), std::tuple("codex", true, false),
                            std::tuple("cursor", false, false), std::tuple("antigravity", false, false)));
    EXPECT_EQ(vera.scelte(),
              (std::map<std::string, bool>{
                  {"claude", true}, {"codex", true}, {"cursor", false}, {"antigravity", false}}));
}

TEST_F(ProvaProcedura, CollegaPrimaDellaLettura) {
    fs::create_directories(amb.casa() + "/.claude");
    prove::scrivi(impostazioni("claude"), "{\"model\": \"x\"}");
    p->impostaScelta("claude", true);
    agenti = {prove::infoAI("claude", true)};

    // Nothing read yet: no file touched, but a refresh and a re-read all the same.
    p->collegaScelte();
    EXPECT_EQ(prove::leggi(impostazioni("claude")), "{\"model\": \"x\"}");
    EXPECT_FALSE(fs::exists(amb.dati() + "/copie-configurazioni"));
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_TRUE(p->caricamento());
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
    EXPECT_EQ(p->ai(), agenti);
}

// Each agent in its own case of the two lists; only the files that must change do.
TEST_F(ProvaProcedura, CollegaEScollega) {
    for (const char* id : {"claude", "codex", "cursor", "antigravity"})
        fs::create_directories(fs::path(impostazioni(id)).parent_path());
    const std::string programma = "/opt/velmora/libexec/velmora/velmora-hook";
    Collega::collega(std::vector<std::string>{"codex", "antigravity"}, programma, {.casa = amb.casa()});
    prove::scrivi(impostazioni("claude"), "{}");
    const std::string antigravityPrima = prove::leggi(impostazioni("antigravity"));
    fs::remove_all(amb.dati() + "/copie-configurazioni");

    agenti = {prove::infoAI("claude", true),                     // chosen by the read, installed: connected
              prove::infoAI("codex", false, std::nullopt, true), // connected, never chosen: disconnected
              prove::infoAI("cursor", false), // chosen by the user, not installed: left alone
              prove::infoAI("antigravity", true, std::nullopt, true)}; // chosen and connected: left alone
    rileggi();
    p->impostaScelta("cursor", true);

    p->collegaScelte();
    EXPECT_EQ(p->messaggio(), std::nullopt);
    EXPECT_EQ(Collega::stato(amb.casa()),
              (std::map<std::string, bool>{
                  {"claude", true}, {"codex", false}, {"cursor", false}, {"antigravity", true}}));
    EXPECT_NE(prove::leggi(impostazioni("claude")).find(programma), std::string::npos);
    EXPECT_FALSE(fs::exists(impostazioni("cursor")));
    EXPECT_EQ(prove::leggi(impostazioni("antigravity")), antigravityPrima);
    // Only the files that changed were backed up first (Claude's was there, empty).
    std::vector<std::string> copie;
    for (const auto& f : fs::recursive_directory_iterator(amb.dati() + "/copie-configurazioni"))
        if (f.is_regular_file()) copie.push_back(f.path().filename());
    EXPECT_THAT(copie, ::testing::UnorderedElementsAre("claude-settings.json", "codex-hooks.json"));
    EXPECT_EQ(aggiornamenti, 1);
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
}

TEST_F(ProvaProcedura, CollegamentoEScollegamentoFalliscono) {
    fs::create_directories(amb.casa() + "/.claude");
    fs::create_directories(amb.casa() + "/.codex");
    // Neither file reads as JSON; the second carries our marks, so it cannot be left as is.
    prove::scrivi(impostazioni("claude"), "{ non è json");
    prove::scrivi(impostazioni("codex"), "{ \"velmora-hook\" rotto");
    agenti = {prove::infoAI("claude", true), prove::infoAI("codex", true, std::nullopt, true)};
    rileggi();
    p->impostaScelta("codex", false);

    p->collegaScelte();
    const std::string claude = Collega::NonLette({"claude"}).descrizione();
    const std::string codex = Collega::NonLette({"codex"}).descrizione();
    EXPECT_EQ(p->messaggio(), "Non tutto è collegato: " + claude + " " + codex +
                                  " Per andare avanti lo stesso, premi di nuovo «Collega le AI scelte».");
    // The refresh and the re-read still run.
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_TRUE(p->caricamento());
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));

    // The next connection starts with a clean message.
    prove::scrivi(impostazioni("claude"), "{}");
    prove::scrivi(impostazioni("codex"), "{}");
    p->collegaScelte();
    EXPECT_EQ(p->messaggio(), std::nullopt);
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
}

// Claude Code and Codex installed but never started: no settings folder for either yet.
// Connecting makes what each reads at its first start; where a folder cannot be made, the
// message says which agent was not connected and why, and the other is connected anyway.
TEST_F(ProvaProcedura, AgentiMaiPartiti) {
    prove::scrivi(amb.casa() + "/.claude", "");
    agenti = {prove::infoAI("claude", true), prove::infoAI("codex", true)};
    rileggi();
    p->collegaScelte();
    EXPECT_EQ(p->messaggio(), "Non tutto è collegato: non riesco a creare la cartella " + amb.casa() +
                                  "/.claude per le impostazioni di Claude Code (una parte del percorso non è una "
                                  "cartella), quindi non l'ho collegata. Per andare avanti lo stesso, premi di "
                                  "nuovo «Collega le AI scelte».");
    EXPECT_EQ(Collega::stato(amb.casa()),
              (std::map<std::string, bool>{
                  {"claude", false}, {"codex", true}, {"cursor", false}, {"antigravity", false}}));
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));

    fs::remove(amb.casa() + "/.claude");
    agenti = {prove::infoAI("claude", true), prove::infoAI("codex", true, std::nullopt, true)};
    rileggi();
    p->collegaScelte();
    EXPECT_EQ(p->messaggio(), std::nullopt);
    EXPECT_TRUE(Collega::stato(amb.casa()).at("claude"));
    EXPECT_TRUE(fs::is_regular_file(impostazioni("claude")));
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
}

// The same agents read and refreshed for real: after the wizard's connection the panel and
// the agents' rows tell the same, both connected.
TEST(Procedura, PannelloERigheDiconoLoStesso) {
    prove::AmbienteProva amb;
    amb.imposta("TANVIKS_APPLICAZIONI", amb.radice() + "/applicazioni");
    fs::create_directories(amb.casa() + "/.local/bin");
    for (const char* a : {"claude", "codex"}) fs::create_symlink(prove::fintoAgente, amb.casa() + "/.local/bin/" + a);
    StatoApp stato([](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; });
    Procedura p({.aggiorna = [&] { stato.aggiorna(); },
                 .programmaHook = std::string("/opt/velmora/libexec/velmora/velmora-hook")});
    p.rileggiAI();
    ASSERT_TRUE(prove::aspetta([&] { return !p.caricamento(); }));
    p.collegaScelte();
    ASSERT_TRUE(prove::aspetta([&] { return !p.caricamento() && !stato.inControllo(); }));
    EXPECT_EQ(p.messaggio(), std::nullopt);
    std::vector<std::string> nelleRighe;
    for (const auto& a : p.ai())
        if (a.collegata) nelleRighe.push_back(a.nome);
    EXPECT_THAT(nelleRighe, ElementsAre("Claude Code", "Codex"));
    EXPECT_EQ(stato.nomiCollegate(), nelleRighe);
}

class ProvaProceduraInglese : public ProvaProcedura {
  protected:
    ProvaProceduraInglese() : ProvaProcedura("en") {}
};

// With the English interface a failed connection is English all through: the path and
// the system's reason, not the file helpers' Italian.
TEST_F(ProvaProceduraInglese, CollegamentoFallitoInInglese) {
    fs::create_directories(amb.casa() + "/.claude");
    prove::scrivi(impostazioni("claude"), "{}");
    // The backups' folder cannot be made: a file stands where the data folder goes.
    prove::scrivi(amb.dati(), "a file");
    agenti = {prove::infoAI("claude", true)};
    rileggi();
    p->collegaScelte();
    EXPECT_EQ(p->messaggio(), "Not everything is connected: the folder " + amb.dati() +
                                  "/copie-configurazioni can't be created: part of the path is not a folder. To go "
                                  "on anyway, click “Connect the selected AIs” again.");
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
}

TEST_F(ProvaProcedura, RiferimentoEProgetti) {
    const std::string rif = amb.radice() + "/riferimento", a = amb.radice() + "/a", b = amb.radice() + "/b";
    for (const auto& c : {rif, a, b})
        fs::create_directories(c);
    prove::scrivi(Coerenza::fileCollegati(), nlohmann::json{{a, rif}, {b, amb.radice() + "/altro"}}.dump());

    // Cancelled: nothing changes.
    risposte = {std::nullopt};
    p->scegliRiferimento();
    EXPECT_EQ(p->riferimento(), std::nullopt);
    EXPECT_THAT(richieste, ElementsAre(TestiProcedura::sceltaRiferimento()));

    // The projects linked in Solvenna come with the reference, as the picker gave it.
    risposte = {rif + "/"};
    p->scegliRiferimento();
    EXPECT_EQ(p->riferimento(), rif + "/");
    EXPECT_THAT(p->progetti(), ElementsAre(a));
    EXPECT_TRUE(p->trovatiInSolvenna());

    // A project already listed is not added twice, not even through a link to it; a new
    // one goes last.
    fs::create_directory_symlink(a, amb.radice() + "/collegamento");
    risposte = {a, b, b, amb.radice() + "/collegamento", a + "/"};
    for (int i = 0; i < 5; ++i) p->aggiungiProgetto();
    EXPECT_THAT(p->progetti(), ElementsAre(a, b));
    EXPECT_EQ(richieste.back(), TestiProcedura::sceltaProgetto());

    // A reference without linked projects empties the list.
    risposte = {b};
    p->scegliRiferimento();
    EXPECT_THAT(p->progetti(), IsEmpty());
    EXPECT_FALSE(p->trovatiInSolvenna());
}

TEST_F(ProvaProcedura, Salva) {
    const std::string rif = amb.radice() + "/riferimento", a = amb.radice() + "/a";
    fs::create_directories(rif);
    fs::create_directories(a);

    // No reference: nothing written, no refresh.
    EXPECT_TRUE(p->salvaProgetti());
    EXPECT_FALSE(fs::exists(amb.dati() + "/riferimenti.json"));
    EXPECT_EQ(aggiornamenti, 0);

    // An empty list is stored as one.
    risposte = {rif};
    p->scegliRiferimento();
    EXPECT_TRUE(p->salvaProgetti());
    auto registro = FineLavoro::riferimenti();
    ASSERT_EQ(registro.size(), 1u);
    EXPECT_EQ(registro.begin()->first, rif);
    EXPECT_EQ(registro.begin()->second.derivati, std::vector<std::string>{});
    EXPECT_EQ(aggiornamenti, 1);

    risposte = {a};
    p->aggiungiProgetto();
    EXPECT_TRUE(p->salvaProgetti());
    EXPECT_EQ(FineLavoro::riferimenti().at(rif).derivati, std::vector<std::string>{a});

    // The data folder cannot be made: the message says so, nothing refreshes.
    fs::remove_all(amb.dati());
    prove::scrivi(amb.dati(), "un file");
    EXPECT_FALSE(p->salvaProgetti());
    ASSERT_TRUE(p->messaggio());
    EXPECT_THAT(*p->messaggio(), ::testing::StartsWith("Non riesco a salvare il riferimento: "));
    EXPECT_EQ(aggiornamenti, 2);
}

TEST_F(ProvaProcedura, Ricomincia) {
    const std::string rif = amb.radice() + "/riferimento", a = amb.radice() + "/a", b = amb.radice() + "/b";
    for (const auto& c : {rif, a, b})
        fs::create_directories(c);
    p->impostaPasso(3);
    p->impostaMessaggio("vecchio");
    risposte = {rif, b};
    p->scegliRiferimento();
    p->aggiungiProgetto();

    // Empty registry: the earlier choice stays.
    p->ricomincia();
    EXPECT_EQ(p->passo(), 0);
    EXPECT_EQ(p->messaggio(), std::nullopt);
    EXPECT_EQ(p->riferimento(), rif);
    EXPECT_THAT(p->progetti(), ElementsAre(b));

    // A registered reference without projects takes those linked in Solvenna.
    Impostazioni::aggiungiRiferimento(rif, {});
    prove::scrivi(Coerenza::fileCollegati(), nlohmann::json{{a, rif}}.dump());
    p->ricomincia();
    EXPECT_EQ(p->riferimento(), Base::reale(rif));
    EXPECT_THAT(p->progetti(), ElementsAre(a));
    Impostazioni::aggiungiRiferimento(rif, {b});
    p->ricomincia();
    EXPECT_THAT(p->progetti(), ElementsAre(b));
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
}

TEST_F(ProvaProcedura, Prova) {
    auto prova = [&] {
        p->prova();
        EXPECT_EQ(p->esitoProva(), "Controllo in corso…");
        EXPECT_TRUE(prove::aspetta([&] { return p->esitoProva() != "Controllo in corso…"; }));
        return p->esitoProva().value_or("");
    };
    // Whatever the model holds, only registered projects count.
    risposte = {amb.radice()};
    p->aggiungiProgetto();
    EXPECT_EQ(prova(), "Nessun progetto da controllare: puoi aggiungerli più tardi dalle Impostazioni.");

    // One project with one file that differs, one that cannot be checked (it counts, adds
    // nothing).
    const std::string rif = amb.radice() + "/rif", uno = amb.radice() + "/uno",
                      vietato = amb.radice() + "/chiuso/due";
    prove::scrivi(rif + "/a.txt", "uno");
    prove::scrivi(rif + "/b.txt", "due");
    prove::scrivi(uno + "/a.txt", "uno");
    prove::scrivi(uno + "/b.txt", "DUE");
    prove::scrivi(vietato + "/a.txt", "altro");
    Impostazioni::aggiungiRiferimento(rif, {uno, vietato});
    Impostazioni::aggiungiMaiAprire(amb.radice() + "/chiuso");
    EXPECT_EQ(prova(),
              "Ho controllato 2 progetti, senza AI e senza modificare niente: 1 cose da controllare. " +
                  std::string(Piattaforma::parola(Piattaforma::Parola::doveRisultati).it));
}

TEST(TestiProcedura, EsitoProva) {
    prove::AmbienteProva amb("en");
    // No singular form, also for one project.
    EXPECT_EQ(TestiProcedura::esitoProva(1, 0),
              "I checked 1 projects, without AI and without changing anything: 0 things to check. " +
                  std::string(Piattaforma::parola(Piattaforma::Parola::doveRisultati).en));
    EXPECT_EQ(TestiProcedura::esitoProva(0, 3), "No project to check: you can add them later in Settings.");
    EXPECT_EQ(TestiProcedura::nonCollegate({"a.", "b."}),
              "Not everything is connected: a. b. To go on anyway, click “Connect the selected AIs” again.");
}

namespace {

// The Cursor agent's installer from a local HTTPS server with a CA made for the test.
class ProceduraCursor : public ::testing::Test {
  protected:
    ProceduraCursor() { prove::perServerLocale(amb); }

    std::unique_ptr<Procedura> procedura(const std::string& percorso) {
        return std::make_unique<Procedura>(
            Procedura::Servizi{.aggiorna = [] {},
                               .leggiAI =
                                   [this] {
                                       ++letture;
                                       return std::vector<InfoAI>{};
                                   },
                               .installaCursor = {.indirizzo = server.indirizzo(percorso),
                                                  .host = "downloads.prova.example",
                                                  .certificati = server.ca()}});
    }

    std::string script(const std::string& corpo) {
        return "#!/bin/bash\n# from https://downloads.prova.example/lab/\n" + corpo;
    }

    prove::AmbienteProva amb;
    prove::ServerHttps server{amb.radice()};
    std::atomic<int> letture = 0;
};

} // namespace

TEST_F(ProceduraCursor, Installa) {
    server.rotta("/buono", {.stato = 200,
                            .corpo = script("mkdir -p \"$HOME/.local/bin\"\n"
                                            "printf '#!/bin/sh\\n' > \"$HOME/.local/bin/cursor-agent\"\n"
                                            "chmod 755 \"$HOME/.local/bin/cursor-agent\"\n"),
                            .posizione = {}});
    // Ran, left no program and said nothing.
    server.rotta("/muto", {.stato = 200, .corpo = script("exit 1\n"), .posizione = {}});

    auto p = procedura("/muto");
    p->impostaMessaggio("prima");
    p->installaCursor();
    EXPECT_TRUE(p->cursorInInstallazione());
    ASSERT_TRUE(prove::aspetta([&] { return !p->cursorInInstallazione(); }));
    EXPECT_EQ(p->messaggio(), "");
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
    EXPECT_EQ(letture, 1);

    p = procedura("/mancante");
    p->installaCursor();
    ASSERT_TRUE(prove::aspetta([&] { return !p->cursorInInstallazione(); }));
    EXPECT_EQ(p->messaggio(), "Non riesco a scaricare l'installazione di Grok Build (ex Cursor).");
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));

    p = procedura("/buono");
    p->impostaMessaggio("prima");
    p->installaCursor();
    ASSERT_TRUE(prove::aspetta([&] { return !p->cursorInInstallazione(); }));
    EXPECT_EQ(p->messaggio(), std::nullopt);
    EXPECT_TRUE(fs::exists(amb.casa() + "/.local/bin/cursor-agent"));
    ASSERT_TRUE(prove::aspetta([&] { return !p->caricamento(); }));
}
