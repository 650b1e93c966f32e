// Birth, added lines, received share, the update scan and the last change of a chosen
// file, on repositories with fixed dates.

#include "riferimento/storia.h"

#include "support/git_prova.h"
#include "support/prove.h"
#include "aiuto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prove::corto;
using prove::RepoProva;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Nascita, PrimoCommitCheToccaLaCartella) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;

    // At the top of its repository: the first commit, with a subject that holds "|".
    RepoProva cima(t / "cima");
    cima.scrivi("index.php", "x");
    std::string primo = cima.commit("nascita | con barra", "2024-02-01T09:30:00+01:00");
    cima.scrivi("index.php", "y");
    cima.commit("dopo", "2024-03-01T09:30:00+01:00");
    EXPECT_EQ(Confronto::nascita(cima.percorso()),
              (Nascita{primo, "2024-02-01", "2024-02-01T09:30:00+01:00", "nascita | con barra"}));

    // In a subfolder: the oldest commit that touched it, not the repository's first.
    RepoProva grande(t / "grande");
    grande.scrivi("altro/a.txt", "a");
    grande.commit("altro", "2023-01-01T00:00:00+00:00");
    grande.scrivi("sito/a.txt", "a");
    std::string sito = grande.commit("sito", "2023-06-15T23:10:00-05:00");
    grande.scrivi("sito/b.txt", "b");
    grande.commit("ancora", "2023-07-01T00:00:00+00:00");
    auto n = Confronto::nascita(grande / "sito");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->commit, sito);
    EXPECT_EQ(n->data, "2023-06-15"); // the author's own calendar day
    EXPECT_EQ(n->istante, "2023-06-15T23:10:00-05:00");

    // Outside Git, and in a repository with no commit touching the folder.
    prove::albero(t / "fuori", {{"a.txt", "a"}});
    EXPECT_FALSE(Confronto::nascita(t / "fuori"));
    std::filesystem::create_directories(grande / "vuota");
    EXPECT_FALSE(Confronto::nascita(grande / "vuota"));
}

TEST(RigheAggiunte, SoloLeRigheAggiunteDiFileInTesteValide) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "rif");
    r.scrivi("sito/a.txt", "prima riga che resta\n");
    r.scrivi("sito/b.sql", "-- commento sql lungo\n");
    r.scrivi("sito/via.txt", "questo file sarà tolto del tutto\n");
    r.scrivi("altro/x.txt", "fuori dalla cartella\n");
    const std::string inizio = r.commit("inizio", "2024-01-01T00:00:00+00:00");

    const std::string e11 = [] { std::string s; for (int i = 0; i < 11; ++i) s += "e\u0301"; return s; }();
    r.scrivi("sito/a.txt", "prima riga che resta\n"
                           "    rientrata e lunga abbastanza   \n"
                           "corta\n"
                           "\u00a0\u3000spazi di ogni sorta intorno\u2003\t\n"
                           "++ somma += uno;;\n" +
                               e11 + "\n" + e11 + "e\u0301\n");
    // A removed line "-- ..." right before an added line "++ ..." looks like a file header
    // to a careless reader.
    r.scrivi("sito/b.sql", "++ aggiunta lunga qui\n");
    r.togli("sito/via.txt");
    r.scrivi("sito/t\tab \"q\".txt", "riga nel file dal nome strano\n");
    r.scrivi("sito/c\x01\\.txt", "Git scrive questo nome in ottale\n");
    r.scrivi("sito/nuovo.txt", "corta\n");
    r.scrivi("altro/x.txt", "riga lunga ma fuori dalla cartella\n");
    std::string c = r.commit("modifiche", "2024-02-01T00:00:00+00:00");

    auto righe = Confronto::righeAggiunte(r.percorso(), "sito", c);
    EXPECT_EQ(righe, (std::map<std::string, std::vector<std::string>>{
                         {"a.txt",
                          {"rientrata e lunga abbastanza", "spazi di ogni sorta intorno", "++ somma += uno;;",
                           e11 + "e\u0301"}},
                         {"b.sql", {"++ aggiunta lunga qui"}},
                         {"nuovo.txt", {}},
                         {"c\x01\\.txt", {"Git scrive questo nome in ottale"}},
                         {"t\tab \"q\".txt", {"riga nel file dal nome strano"}},
                     }));

    // `minimo` counts user-perceived characters; a repository at the top keeps Git's paths.
    auto tutte = Confronto::righeAggiunte(r.percorso(), ".", c, 1);
    EXPECT_THAT(tutte["sito/nuovo.txt"], ElementsAre("corta"));
    EXPECT_THAT(tutte["altro/x.txt"], ElementsAre("riga lunga ma fuori dalla cartella"));
    EXPECT_EQ(tutte.count("sito/via.txt"), 0u);

    // Several commits in one run give each what it gives alone, a file of the first commit
    // included; a commit Git does not know falls back to one run each.
    const auto insieme = Confronto::righeAggiunteDi(r.percorso(), "sito", {c, inizio});
    EXPECT_EQ(insieme, (std::map<std::string, std::map<std::string, std::vector<std::string>>>{
                           {c, righe}, {inizio, Confronto::righeAggiunte(r.percorso(), "sito", inizio)}}));
    EXPECT_FALSE(insieme.at(inizio).empty());
    const auto conIgnoto = Confronto::righeAggiunteDi(r.percorso(), "sito", {c, "0123456789abcdef"});
    EXPECT_EQ(conIgnoto.at(c), righe);
    EXPECT_THAT(conIgnoto.at("0123456789abcdef"), IsEmpty());

    // Outside Git, or a commit Git does not know, or a text that looks like an option.
    EXPECT_THAT(Confronto::righeAggiunte(t.percorso(), ".", c), IsEmpty());
    EXPECT_THAT(Confronto::righeAggiunte(r.percorso(), "sito", "0123456789abcdef"), IsEmpty());
    EXPECT_THAT(Confronto::righeAggiunte(r.percorso(), "sito", "--output=" + (t / "scritto")), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(t / "scritto"));
}

TEST(QuotaRicevuta, QuotaDelleRigheTrovateNelProgetto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "rif");
    r.scrivi("q.txt", "base\n");
    r.scrivi("corte.txt", "base\n");
    r.scrivi("toglie.txt", "una riga abbastanza lunga\nun'altra riga lunga\n");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");
    r.scrivi("q.txt", "base\nprima riga lunga nuova\nseconda riga lunga nuova\nterza riga lunga nuova\n"
                      "quarta riga lunga nuova\nx = 1\n");
    r.scrivi("corte.txt", "base\nx = 1\ny = 2\n");
    r.scrivi("toglie.txt", "una riga abbastanza lunga\n");
    std::string c = r.commit("quattro righe", "2024-02-01T00:00:00+00:00");

    struct Caso {
        const char* nome;
        std::vector<std::string> file;
        std::optional<std::string> copia; // the project's q.txt; absent: missing
        std::optional<double> quota;
    };
    const std::vector<Caso> casi{
        {"metà, una rientrata", {"q.txt"}, "\t  prima riga lunga nuova\nterza riga lunga nuova\n", 0.5},
        {"tutte", {"q.txt"}, "prima riga lunga nuova\nseconda riga lunga nuova\nterza riga lunga nuova\n"
                             "quarta riga lunga nuova\n", 1.0},
        {"nessuna", {"q.txt"}, "altro\n", 0.0},
        {"copia mancante", {"q.txt"}, std::nullopt, 0.0},
        {"solo righe corte", {"corte.txt"}, "x = 1\n", std::nullopt},
        {"solo righe tolte", {"toglie.txt"}, "", std::nullopt},
        {"file non cercato", {}, "prima riga lunga nuova\n", std::nullopt},
    };
    for (const auto& caso : casi) {
        prove::CartellaTemporanea p;
        if (caso.copia) prove::scrivi(p / "q.txt", *caso.copia);
        EXPECT_EQ(Confronto::quotaRicevuta(r.percorso(), ".", c, caso.file, p.percorso()), caso.quota) << caso.nome;
    }
}

TEST(Aggiornamenti, PersiERicevutiDallaNascita) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "repo");
    r.scrivi("rif/a.txt", "base\n");
    r.scrivi("rif/b.txt", "base\n");
    r.scrivi("rif/c.txt", "base\n");
    r.scrivi("fuori.txt", "base\n");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");
    r.scrivi("rif/a.txt", "base\nriga prima della nascita\n");
    r.commit("prima della nascita", "2024-01-15T00:00:00+00:00");
    // Birth: 2024-02-01.
    r.scrivi("rif/a.txt", "base\nriga prima della nascita\nriga nuova numero uno\n");
    std::string c2 = r.commit("ricevuto", "2024-03-01T00:00:00+00:00");
    r.scrivi("rif/b.txt", "base\nx = 1\n");
    std::string c3 = r.commit("solo corte", "2024-04-01T00:00:00+00:00");
    r.scrivi("rif/c.txt", "base\nriga in un file non cercato\n");
    r.scrivi("fuori.txt", "base\nriga fuori dal riferimento\n");
    r.commit("non cercato", "2024-05-01T00:00:00+00:00");
    r.scrivi("rif/a.txt", "base\nriga prima della nascita\nriga nuova numero uno\nriga due nel progetto\n"
                          "riga tre non nel progetto\n");
    r.scrivi("rif/b.txt", "base\nx = 1\ny = 2\n");
    std::string c5 = r.commit("metà | con barra", "2024-06-01T00:00:00+00:00");

    prove::CartellaTemporanea p;
    prove::scrivi(p / "a.txt", "riga nuova numero uno\n  riga due nel progetto\n");

    auto a = Confronto::aggiornamenti(r.percorso(), "rif", "2024-02-01T00:00:00+00:00", p.percorso(),
                                      {"a.txt", "b.txt"});
    EXPECT_EQ(a.persi, (std::vector<Aggiornamento>{{corto(r, c3), "2024-04-01", "solo corte", {"b.txt"}, std::nullopt}}));
    EXPECT_EQ(a.ricevuti, (std::vector<Aggiornamento>{
                              {corto(r, c2), "2024-03-01", "ricevuto", {"a.txt"}, 1.0},
                              {corto(r, c5), "2024-06-01", "metà | con barra", {"a.txt", "b.txt"}, 0.5},
                          }));

    // Nothing searched, no history since then, or no Git: no updates.
    auto nulla = Confronto::aggiornamenti(r.percorso(), "rif", "2024-02-01T00:00:00+00:00", p.percorso(), {});
    EXPECT_THAT(nulla.persi, IsEmpty());
    EXPECT_THAT(nulla.ricevuti, IsEmpty());
    EXPECT_THAT(Confronto::aggiornamenti(r.percorso(), "rif", "2025-01-01T00:00:00+00:00", p.percorso(), {"a.txt"}).persi,
                IsEmpty());
    EXPECT_THAT(Confronto::aggiornamenti(t.percorso(), ".", "2020-01-01", p.percorso(), {"a.txt"}).persi, IsEmpty());
}

TEST(Aggiornamenti, NomiStraniArrivanoInteri) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "rif");
    const std::string strano = " @@spazio\tcapo\nfine.txt";
    r.scrivi(strano, "base\n");
    r.scrivi("@@a.txt", "base\n");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");
    r.scrivi(strano, "base\nuna riga aggiunta lunga\n");
    r.scrivi("@@a.txt", "base\nun'altra riga aggiunta\n");
    std::string c = r.commit("nomi strani", "2024-03-01T00:00:00+00:00");

    prove::CartellaTemporanea p;
    prove::scrivi(p / strano, "una riga aggiunta lunga\n");
    auto a = Confronto::aggiornamenti(r.percorso(), ".", "2024-02-01T00:00:00+00:00", p.percorso(), {strano, "@@a.txt"});
    EXPECT_THAT(a.persi, IsEmpty());
    EXPECT_EQ(a.ricevuti, (std::vector<Aggiornamento>{{corto(r, c), "2024-03-01", "nomi strani", {strano, "@@a.txt"}, 0.5}}));
}

TEST(Cambiato, UltimoCommitSulFileScelto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "repo");
    r.scrivi("rif/a.txt", "1");
    r.scrivi("rif/b.txt", "1");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");
    r.scrivi("rif/a.txt", "2");
    std::string c2 = r.commit("a | cambia", "2024-03-01T00:00:00+00:00");
    r.scrivi("rif/b.txt", "2");
    r.commit("b cambia", "2024-04-01T00:00:00+00:00");

    auto scelta = [](std::string file, std::optional<std::string> dal, std::optional<std::string> nonServe = {}) {
        Scelta s;
        s.file = std::move(file);
        s.dal = std::move(dal);
        s.non_serve_piu = std::move(nonServe);
        return s;
    };
    using Atteso = std::optional<std::vector<std::string>>;
    const Atteso suA = std::vector<std::string>{"2024-03-01", corto(r, c2), "a | cambia"};
    struct Caso {
        Scelta s;
        Atteso atteso;
    };
    const std::vector<Caso> casi{
        {scelta("a.txt", std::nullopt), suA},             // the whole history
        {scelta("a.txt", "2024-02-01"), suA},
        {scelta("a.txt", "2024-03-02"), std::nullopt},    // nothing since
        {scelta("a.txt", std::nullopt, "uguale"), std::nullopt}, // no longer needed: Git not asked
        {scelta("manca.txt", std::nullopt), std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Confronto::cambiato(c.s, r.percorso(), "rif"), c.atteso) << c.s.file;
    EXPECT_EQ(Confronto::cambiato(scelta("rif/a.txt", std::nullopt), r.percorso(), "."), suA);
}
