// The application state: what a refresh publishes and when, overlapping refreshes, and
// what each user decision writes and whether it refreshes.

#include "stato/stato_app.h"

#include "agenti/collega.h"
#include "agenti/ricordo.h"
#include "app/aiuto.h"
#include "base/impostazioni.h"
#include "marchio/controllo.h"
#include "marchio/stato.h"
#include "support/prove.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

// Registers a reference with these project folders (created) and gives the projects.
std::vector<ProgettoVelmora> registra(const prove::AmbienteProva& amb, const std::vector<std::string>& nomi,
                                      std::optional<std::string> scelte = std::nullopt) {
    std::vector<std::string> derivati;
    for (const auto& n : nomi) {
        fs::create_directories(amb.casa() + "/siti/" + n);
        derivati.push_back(amb.casa() + "/siti/" + n);
    }
    fs::create_directories(amb.casa() + "/rif");
    Impostazioni::salvaRiferimenti(
        {{amb.casa() + "/rif", InfoRiferimento{.scelte = std::move(scelte), .derivati = derivati}}});
    return Archivio::progetti();
}

// A check that only says which round of checks made the card.
StatoApp::Controllo segnato(std::string giro) {
    return [giro](const ProgettoVelmora& p) {
        SchedaProgetto s{.progetto = p, .esito = EsitoCoerenza{}, .controllato = Tempo::adesso()};
        s.esito->confronto.regole = giro;
        return s;
    };
}

std::vector<std::string> giri(const StatoApp& stato) {
    std::vector<std::string> r;
    for (const auto& s : stato.schede()) r.push_back(s.esito ? s.esito->confronto.regole : "-");
    return r;
}

bool finito(const StatoApp& stato) { return !stato.inControllo(); }

} // namespace

TEST(StatoApp, ProvvisorieSubitoPoiControllate) {
    prove::AmbienteProva amb;
    auto progetti = registra(amb, {"beta", "alfa"});
    std::atomic<int> giro{0};
    StatoApp stato([&](const ProgettoVelmora& p) {
        SchedaProgetto s = segnato("giro " + std::to_string(giro.load()))(p);
        // The first round fails for beta.
        if (giro == 0 && p.nome() == "beta") s = {.progetto = p, .errore = "non va", .controllato = Tempo::adesso()};
        return s;
    });

    // The creation's refresh: one provisional card per project, in list order, nothing known.
    ASSERT_EQ(stato.schede().size(), 2u);
    EXPECT_EQ(stato.schede()[0].progetto, progetti[0]);
    EXPECT_EQ(stato.schede()[0].esito, std::nullopt);
    EXPECT_TRUE(stato.inControllo());
    EXPECT_THAT(stato.aiInstallate(), IsEmpty());
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_THAT(giri(stato), ElementsAre("giro 0", "-"));
    EXPECT_EQ(stato.schede()[1].errore, "non va");

    // The next refresh keeps the earlier results and drops the error until its own ends.
    giro = 1;
    int avvisi = 0;
    QObject::connect(&stato, &StatoApp::schedeCambiato, [&] { ++avvisi; });
    stato.aggiorna();
    EXPECT_EQ(avvisi, 1);
    EXPECT_THAT(giri(stato), ElementsAre("giro 0", "-"));
    EXPECT_EQ(stato.schede()[1].errore, std::nullopt);
    EXPECT_TRUE(stato.schede()[1].controllato);
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_EQ(avvisi, 2);
    EXPECT_THAT(giri(stato), ElementsAre("giro 1", "giro 1"));

    // A project gone from the registry goes at once; a new one shows unchecked.
    registra(amb, {"alfa", "gamma"});
    stato.aggiorna();
    EXPECT_THAT(giri(stato), ElementsAre("giro 1", "-"));
    EXPECT_EQ(stato.schede()[1].progetto.nome(), "gamma");
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_THAT(giri(stato), ElementsAre("giro 1", "giro 1"));
    EXPECT_EQ(stato.scheda(amb.casa() + "/siti/gamma")->progetto.nome(), "gamma");
    EXPECT_EQ(stato.scheda(amb.casa() + "/siti/beta"), std::nullopt);
}

// Two refreshes, the first still checking when the second ends: the second publishes and
// ends the checking state, then the first, finishing last, decides the cards.
TEST(StatoApp, VinceIlControlloCheFinisceUltimo) {
    prove::AmbienteProva amb;
    registra(amb, {"alfa"});
    std::promise<void> entrato, via;
    std::shared_future<void> libero = via.get_future().share();
    std::atomic<bool> primo{true};
    StatoApp stato([&](const ProgettoVelmora& p) {
        if (primo.exchange(false)) {
            entrato.set_value();
            libero.wait();
            return segnato("primo")(p);
        }
        return segnato("secondo")(p);
    });
    ASSERT_EQ(entrato.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

    stato.aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return giri(stato) == std::vector<std::string>{"secondo"}; }));
    EXPECT_FALSE(stato.inControllo());

    int pubblicate = 0;
    QObject::connect(&stato, &StatoApp::schedeCambiato, [&] { ++pubblicate; });
    via.set_value();
    ASSERT_TRUE(prove::aspetta([&] { return pubblicate == 1; }));
    EXPECT_THAT(giri(stato), ElementsAre("primo"));
    EXPECT_FALSE(stato.inControllo());
}

TEST(StatoApp, NessunProgetto) {
    prove::AmbienteProva amb;
    fs::create_directories(amb.casa() + "/.local/bin");
    prove::scrivi(amb.casa() + "/.local/bin/claude", "#!/bin/sh\n");
    fs::permissions(amb.casa() + "/.local/bin/claude", fs::perms::owner_all);
    StatoApp stato(segnato("-"));
    EXPECT_THAT(stato.schede(), IsEmpty());
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_THAT(stato.schede(), IsEmpty());
    // The programs are published all the same, at the end of the background part.
    EXPECT_EQ(stato.aiInstallate().at("claude"), amb.casa() + "/.local/bin/claude");
    EXPECT_EQ(stato.totaleDaControllare(), 0);
    EXPECT_EQ(stato.totaleAllarmi(), 0);
}

// The installed agents are told only when they change: a refresh that finds the same
// programs sends nothing, so the windows that offer them are not rebuilt under the user.
TEST(StatoApp, AiInstallateSoloQuandoCambiano) {
    prove::AmbienteProva amb;
    const std::string claude = amb.casa() + "/.local/bin/claude";
    fs::create_directories(amb.casa() + "/.local/bin");
    prove::scrivi(claude, "#!/bin/sh\n");
    fs::permissions(claude, fs::perms::owner_all);
    StatoApp stato(segnato("-"));
    int avvisi = 0;
    QObject::connect(&stato, &StatoApp::aiInstallateCambiato, [&] { ++avvisi; });
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_EQ(avvisi, 1);

    stato.aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_EQ(avvisi, 1);

    fs::remove(claude);
    stato.aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_EQ(avvisi, 2);
    EXPECT_THAT(stato.aiInstallate(), IsEmpty());
}

TEST(StatoApp, CollegateUltimiETotali) {
    prove::AmbienteProva amb;
    auto progetti = registra(amb, {"alfa", "beta"});
    for (const auto* d : {".codex", ".claude", ".cursor"}) fs::create_directories(amb.casa() + "/" + d);
    Collega::collega(std::vector<std::string>{"codex", "claude"}, "/opt/velmora/velmora-hook", {.casa = amb.casa()});
    const FineLavoro::UltimoLavoro u{.ai = "codex", .data = "2025-03-14T10:00:00Z"};
    FineLavoro::scriviUltimo(progetti[1].percorso, u);

    StatoApp stato([](const ProgettoVelmora& p) {
        SchedaProgetto s{.progetto = p, .esito = EsitoCoerenza{}};
        s.esito->novita = {Novita{"2025-03-14", "applicata", "Piede", {Verifica{"abc", "assente"}}}};
        s.limiti = {Misurato{Limite{}, "a.md", 9, true}};
        return s;
    });
    EXPECT_EQ(stato.collegate(), (std::map<std::string, bool>{
                                     {"antigravity", false}, {"claude", true}, {"codex", true}, {"cursor", false}}));
    // Fixed agent order, display names.
    EXPECT_THAT(stato.nomiCollegate(), ElementsAre("Claude Code", "Codex"));
    // Read off the main thread, and published with the cards.
    EXPECT_THAT(stato.ultimi(), IsEmpty());
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    EXPECT_EQ(stato.ultimi(), (std::map<std::string, FineLavoro::UltimoLavoro>{{progetti[1].id(), u}}));
    EXPECT_EQ(stato.totaleDaControllare(), 4);
    EXPECT_EQ(stato.totaleAllarmi(), 2);
}

// Each decision writes through the core, then refreshes or (for a failed write) sets the
// error line; rejecting a proposal edits the card in place and refreshes nothing.
TEST(StatoApp, Decisioni) {
    prove::AmbienteProva amb;
    const std::string scelte = amb.casa() + "/scelte";
    const ProgettoVelmora p = registra(amb, {"alfa"}, scelte).at(0);
    const std::string file = scelte + "/alfa.json";
    const Decisione d{"b.php resta il nostro", "SOLVENNA.md"}, d2{"c.php anche", "AGENTS.md"};
    StatoApp stato([&](const ProgettoVelmora& x) {
        return SchedaProgetto{.progetto = x, .esito = EsitoCoerenza{}, .probabili = {{"b.php", d}, {"c.php", d2}}};
    });
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    int aggiornamenti = 0;
    QObject::connect(&stato, &StatoApp::collegateCambiato, [&] { ++aggiornamenti; });

    auto statoFile = [&](const std::string& f) -> std::string {
        for (const auto& s : Scelta::carica(file))
            if (s.file == f) return s.stato.value_or("?") + "/" + s.perche;
        return "";
    };
    const VoceMarchio viola{"colore", "#ab12cd", {"css/n.css"}}, verde{"colore", "#00ff00", {"css/v.css"}};
    struct Caso {
        const char* cosa;
        std::function<void()> decisione;
        std::function<void()> verifica;
        int refresh;
    } casi[] = {
        {"segna", [&] { stato.segna(p, "b.php", false, "è il nostro"); },
         [&] { EXPECT_EQ(statoFile("b.php"), "voluta/è il nostro"); }, 1},
        {"segna da rivedere", [&] { stato.segna(p, "c.php", true, "dopo"); },
         [&] { EXPECT_EQ(statoFile("c.php"), "da_rivedere/dopo"); }, 1},
        {"segnaTutte",
         [&] {
             stato.segnaTutte(p, {Scelta{.file = "d.php", .stato = "voluta", .perche = "uno"},
                                  Scelta{.file = "e.php", .stato = "voluta", .perche = "due"}});
         },
         [&] { EXPECT_EQ(statoFile("d.php") + " " + statoFile("e.php"), "voluta/uno voluta/due"); }, 1},
        {"togli", [&] { stato.togli(p, "b.php"); }, [&] { EXPECT_EQ(statoFile("b.php"), ""); }, 1},
        {"marchioAggiungi", [&] { stato.marchioAggiungi(p, viola); },
         [&] { EXPECT_THAT(Marchio::stato(p.percorso).aggiunti.colori, ElementsAre("#ab12cd")); }, 1},
        {"marchioVoluto", [&] { stato.marchioVoluto(p, viola); },
         [&] { EXPECT_THAT(Marchio::stato(p.percorso).voluti.colori, ElementsAre("#ab12cd")); }, 1},
        {"marchioTuttiVoluti, none", [&] { stato.marchioTuttiVoluti(p, {}); },
         [&] { EXPECT_EQ(Marchio::stato(p.percorso).voluti.colori.size(), 1u); }, 1},
        {"marchioTuttiVoluti", [&] { stato.marchioTuttiVoluti(p, {verde, viola}); },
         [&] { EXPECT_THAT(Marchio::stato(p.percorso).voluti.colori, ElementsAre("#ab12cd", "#00ff00")); }, 1},
        {"confermaMarchio", [&] { stato.confermaMarchio(p, Brand{{"#123456"}, {"Inter"}}); },
         [&] { EXPECT_EQ(Marchio::stato(p.percorso).confermato, (Brand{{"#123456"}, {"Inter"}})); }, 1},
        {"rifiutaProposta",
         [&] {
             ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
             stato.rifiutaProposta(p, "b.php", d);
         },
         [&] {
             EXPECT_EQ(Decisioni::rifiutate(p.percorso).size(), 1u);
             EXPECT_EQ(stato.schede()[0].probabili, (std::map<std::string, Decisione>{{"c.php", d2}}));
         },
         0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cosa);
        const int prima = aggiornamenti;
        c.decisione();
        c.verifica();
        EXPECT_EQ(aggiornamenti - prima, c.refresh);
    }
    EXPECT_EQ(stato.errore(), std::nullopt);
}

TEST(StatoApp, DecisioniCheNonScrivono) {
    prove::AmbienteProva amb;
    // The choices "folder" is a file: no choices file can be written under it.
    prove::scrivi(amb.casa() + "/scelte", "");
    const ProgettoVelmora p = registra(amb, {"alfa"}, amb.casa() + "/scelte").at(0);
    StatoApp stato(segnato("-"));
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    int aggiornamenti = 0;
    QObject::connect(&stato, &StatoApp::collegateCambiato, [&] { ++aggiornamenti; });
    const auto schede = stato.schede();

    struct Caso {
        std::function<void()> decisione;
        const char* prefisso;
    } casi[] = {
        {[&] { stato.segna(p, "b.php", false, "x"); }, "Non riesco a salvare la scelta: "},
        {[&] { stato.segnaTutte(p, {Scelta{.file = "b.php", .perche = "x"}}); }, "Non riesco a salvare le scelte: "},
        {[&] { stato.togli(p, "b.php"); }, "Non riesco a togliere la scelta: "},
    };
    for (const auto& c : casi) {
        c.decisione();
        ASSERT_TRUE(stato.errore());
        EXPECT_THAT(*stato.errore(), ::testing::StartsWith(c.prefisso));
        EXPECT_GT(stato.errore()->size(), std::string(c.prefisso).size()); // the reason follows
    }
    EXPECT_EQ(aggiornamenti, 0);
    EXPECT_EQ(stato.schede(), schede);

    // A later decision that works refreshes but leaves the error line to the banner.
    const std::string errore = *stato.errore();
    stato.marchioVoluto(p, VoceMarchio{"carattere", "Lobster", {"a.css"}});
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_EQ(stato.errore(), errore);
    stato.impostaErrore(std::nullopt);
    EXPECT_EQ(stato.errore(), std::nullopt);
}

TEST(StatoApp, SenzaCartellaSceltaESenzaScheda) {
    prove::AmbienteProva amb;
    const ProgettoVelmora p = registra(amb, {"alfa"}).at(0);
    StatoApp stato(segnato("-"));
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    int aggiornamenti = 0;
    QObject::connect(&stato, &StatoApp::collegateCambiato, [&] { ++aggiornamenti; });

    // No choices folder: nothing to write, no error, a refresh all the same.
    stato.segna(p, "b.php", false, "x");
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_EQ(stato.errore(), std::nullopt);
    EXPECT_FALSE(fs::exists(amb.casa() + "/scelte"));

    // A proposal rejected for a project without a card is recorded; no card changes.
    ASSERT_TRUE(prove::aspetta([&] { return finito(stato); }));
    const auto schede = stato.schede();
    const ProgettoVelmora altro{amb.casa() + "/siti/altro", amb.casa() + "/rif"};
    stato.rifiutaProposta(altro, "b.php", Decisione{"b.php", "AGENTS.md"});
    EXPECT_EQ(Decisioni::rifiutate(altro.percorso).size(), 1u);
    EXPECT_EQ(stato.schede(), schede);
    EXPECT_EQ(aggiornamenti, 1);
}
