// The project card: the counts it derives, the provisional card of a refresh, and the
// checks of one real project.

#include "stato/scheda_progetto.h"

#include "base/impostazioni.h"
#include "marchio/controllo.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

Novita novita(std::string testo, std::vector<std::string> esiti) {
    Novita n{"2025-03-14", "applicata", std::move(testo)};
    for (auto& e : esiti) n.verifiche.push_back(Verifica{"abc1234", std::move(e)});
    return n;
}

Misurato misurato(std::string file, bool fuori) {
    return Misurato{Limite{"", file, std::nullopt, 100, "parole", "AGENTS.md"}, file, fuori ? 120 : 80, fuori};
}

} // namespace

TEST(SchedaProgetto, Conteggi) {
    const ProgettoVelmora p{"/lavori/alfa", "/rif"};
    Giudizio g;
    g.problemi = {"a.php", "b.php"};
    g.regole_contenuto = {{{"file", "a.php"}, {"deve_contenere", "<main>"}}};
    g.volute = {Scelta{.file = "c.php"}};
    g.da_rivedere = {Scelta{.file = "d.php"}};
    EsitoCoerenza conMappa;
    conMappa.confronto.giudizio = g;
    conMappa.confronto.diversi = {"a.php", "b.php", "c.php"};
    conMappa.confronto.aggiornamenti_persi = {Aggiornamento{.commit = "f00"}};
    // Only "assente" and "in_parte" count, each check of an entry on its own; the entry's
    // own state is not looked at.
    conMappa.novita = {novita("uno", {"presente", "in_parte", "assente"}), novita("due", {"non_verificabile"}),
                       novita("tre", {"assente"})};
    EsitoCoerenza senzaMappa = conMappa;
    senzaMappa.confronto.giudizio.reset();
    EsitoMarchio quattro;
    quattro.voci.resize(4);

    struct Caso {
        const char* cosa;
        SchedaProgetto scheda;
        size_t problemi, regole, persi, allarmi, fuori;
        int64_t marchio, totale;
    } casi[] = {
        {"not checked yet", {.progetto = p}, 0, 0, 0, 0, 0, 0, 0},
        // A failed check counts nothing, also with stale limits gone.
        {"check failed", {.progetto = p, .errore = "Velmora non apre mai questa cartella: /x"}, 0, 0, 0, 0, 0, 0, 0},
        {"map with a file table", {.progetto = p, .esito = conMappa}, 2, 1, 1, 3, 0, 0, 6},
        // Without a map the judgement's lists are empty; missed updates and alarms stay.
        {"no map", {.progetto = p, .esito = senzaMappa}, 0, 0, 1, 3, 0, 0, 3},
        {"limits", {.progetto = p, .limiti = {misurato("a.md", false), misurato("b.md", true)}}, 0, 0, 0, 0, 1, 0, 1},
        {"brand only", {.progetto = p, .marchio = quattro}, 0, 0, 0, 0, 0, 4, 4},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cosa);
        const auto& s = c.scheda;
        EXPECT_EQ(s.problemi().size(), c.problemi);
        EXPECT_EQ(s.regoleContenuto().size(), c.regole);
        EXPECT_EQ(s.persi().size(), c.persi);
        EXPECT_EQ(s.allarmi().size(), c.allarmi);
        EXPECT_EQ(s.limitiFuori().size(), c.fuori);
        EXPECT_EQ(s.vociMarchio(), c.marchio);
        EXPECT_EQ(s.daControllare(), c.totale);
        EXPECT_EQ(s.id(), "/lavori/alfa");
    }

    const SchedaProgetto s{.progetto = p, .esito = conMappa, .limiti = {misurato("a.md", false), misurato("b.md", true)}};
    auto a = s.allarmi();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].first.testo, "uno");
    EXPECT_EQ(a[0].second.esito, "in_parte");
    EXPECT_EQ(a[1].first.testo, "uno");
    EXPECT_EQ(a[1].second.esito, "assente");
    EXPECT_EQ(a[2].first.testo, "tre");
    EXPECT_THAT(s.limitiFuori(), ElementsAre(misurato("b.md", true)));
    EXPECT_EQ(s.volute().at(0).file, "c.php");
    EXPECT_EQ(s.daRivedere().at(0).file, "d.php");
}

TEST(SchedaProgetto, Provvisoria) {
    const ProgettoVelmora alfa{"/lavori/alfa", "/rif"}, beta{"/lavori/beta", "/rif"};
    const auto quando = Tempo::adesso();
    EsitoMarchio m;
    m.voci.resize(1);
    const std::vector<SchedaProgetto> attuali{
        {.progetto = alfa, .esito = EsitoCoerenza{}, .controllato = quando, .probabili = {{"a.php", Decisione{"x", "AGENTS.md"}}},
         .limiti = {misurato("a.md", true)}, .marchio = m},
        {.progetto = beta, .errore = "non va", .controllato = quando},
    };
    // The previous results stay until the new ones arrive; the old error text does not.
    auto a = SchedaProgetto::provvisoria(alfa, attuali);
    auto atteso = attuali[0];
    EXPECT_EQ(a, atteso);
    // The same folder under another reference is the same project.
    EXPECT_EQ(SchedaProgetto::provvisoria(ProgettoVelmora{"/lavori/alfa", "/altro"}, attuali).esito, atteso.esito);
    auto b = SchedaProgetto::provvisoria(beta, attuali);
    EXPECT_EQ(b.errore, std::nullopt);
    EXPECT_EQ(b.controllato, quando);
    const ProgettoVelmora nuovo{"/lavori/nuovo", "/rif"};
    EXPECT_EQ(SchedaProgetto::provvisoria(nuovo, attuali), SchedaProgetto{.progetto = nuovo});
}

// A website that drifted from its reference in every way a card counts: two fixed files
// differ, a content rule is broken, a change the notebook marks applied is missing, a text
// is over its limit and a colour left the brand. The notebook explains one of the files.
TEST(SchedaProgetto, ControllaUnProgettoVero) {
    prove::AmbienteProva amb;
    const std::string c = amb.casa();
    prove::RepoProva rif(c + "/rif");
    rif.scrivi("a.php", "<?php // a\n");
    rif.scrivi("b.php", "<?php // b\n");
    rif.scrivi("c.php", "<?php // c\n");
    rif.scrivi("STILE.md", "# Guida\n\nColori: #0A84FF, #1F3A5F\n");
    rif.commit("inizio", "2024-01-10T10:00:00+01:00");
    rif.scrivi("c.php", "<?php // c\necho 'Un piede di pagina tutto nuovo per il sito';\n");
    const std::string piede = rif.commit("piede", "2024-02-01T10:00:00+01:00").substr(0, 9);

    const std::string alfa = c + "/siti/alfa";
    prove::scrivi(alfa + "/a.php", "<?php // a\n");
    prove::scrivi(alfa + "/b.php", "<?php // b, il nostro\n");
    prove::scrivi(alfa + "/c.php", "<?php // c\n");
    prove::scrivi(alfa + "/css/app.css", "body { color: #1f3a5f; } h1 { color: #0a84ff; }\n");
    prove::scrivi(alfa + "/AGENTS.md", "# Regole\n\n- note.md: al massimo 3 parole\n");
    prove::scrivi(alfa + "/note.md", "una nota di cinque parole\n");
    prove::scrivi(c + "/siti/SOLVENNA.md", "# Quaderno\n\n## Decisioni\n- b.php resta il nostro\n\n"
                                           "## Novità dal riferimento\n- 2024-02-03 · alfa · applicata · Piede (" +
                                               piede + ")\n");
    prove::scrivi(c + "/mappa.json", R"({"nome": "Sito base", "file": {"a.php": "fissa", "b.php": "fissa", "c.php": "fissa"},
        "regole_contenuto": [{"file": "a.php", "deve_contenere": "<main>", "perche": "serve al layout"}]})");
    const ProgettoVelmora p{alfa, rif.percorso(), c + "/mappa.json", c + "/scelte"};

    // The brand check's first run only takes the starting point; then a colour comes in.
    Marchio::controlla(alfa, rif.percorso());
    prove::scrivi(alfa + "/css/nuovo.css", ".n { color: #AB12CD; }\n");

    const auto prima = Tempo::adesso();
    const SchedaProgetto s = SchedaProgetto::controlla(p);
    EXPECT_EQ(s.errore, std::nullopt);
    ASSERT_TRUE(s.esito);
    ASSERT_TRUE(s.controllato);
    EXPECT_GE(*s.controllato, prima);
    EXPECT_THAT(s.problemi(), ElementsAre("b.php", "c.php"));
    EXPECT_EQ(s.regoleContenuto().size(), 1u);
    ASSERT_EQ(s.allarmi().size(), 1u);
    EXPECT_EQ(s.allarmi()[0].second.esito, "assente");
    ASSERT_EQ(s.limitiFuori().size(), 1u);
    EXPECT_EQ(s.limitiFuori()[0].file, "note.md");
    EXPECT_EQ(s.vociMarchio(), 1);
    EXPECT_EQ(s.daControllare(), 6);
    EXPECT_EQ(s.probabili, (std::map<std::string, Decisione>{{"b.php", Decisione{"b.php resta il nostro", "SOLVENNA.md"}}}));

    // A project in a never-open folder: its error text and the time, nothing else.
    Impostazioni::aggiungiMaiAprire(c + "/siti");
    const SchedaProgetto vietato = SchedaProgetto::controlla(p);
    EXPECT_EQ(vietato.errore, "Velmora non apre mai questa cartella: " + c + "/siti");
    EXPECT_TRUE(vietato.controllato);
    EXPECT_EQ(vietato.esito, std::nullopt);
    EXPECT_THAT(vietato.probabili, IsEmpty());
    EXPECT_THAT(vietato.limiti, IsEmpty());
    EXPECT_EQ(vietato.marchio, std::nullopt);
    EXPECT_EQ(vietato.daControllare(), 0);
}
