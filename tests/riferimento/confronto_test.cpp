// The file-by-file comparison, the exclusions, the judgement by the map and the choices.

#include "riferimento/confronto.h"

#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/identita.h"
#include "base/impostazioni.h"
#include "base/percorsi.h"
#include "support/git_prova.h"
#include "support/prove.h"
#include "aiuto.h"
#include "riferimento/confronto_file.h"
#include "riferimento/letture_confronto.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace velmora;
using prove::Albero;
using prove::corto;
using prove::RepoProva;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct Liste {
    std::vector<std::string> identici, diversi, mancanti;
    bool operator==(const Liste&) const = default;
};

Liste liste(const EsitoConfronto& e) { return {e.identici, e.diversi, e.mancanti}; }

std::ostream& operator<<(std::ostream& o, const Liste& l) {
    return o << nlohmann::json{{"identici", l.identici}, {"diversi", l.diversi}, {"mancanti", l.mancanti}}.dump();
}

Regole mappa(std::map<std::string, std::string> file) {
    Regole r;
    r.nome = "mappa di prova";
    r.file = std::move(file);
    return r;
}

Scelta scelta(std::string file, std::optional<std::string> stato = std::nullopt) {
    Scelta s;
    s.file = std::move(file);
    s.stato = std::move(stato);
    s.perche = "voluto";
    return s;
}

} // namespace

TEST(Confronta, IdenticiDiversiMancanti) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog";
    prove::albero(R, {{"uguale.txt", "stesso"},
                      {"sotto/uguale.txt", "stesso"},
                      {"vuoto.txt", ""},
                      {"diverso.txt", "abc"},
                      {"taglia.txt", "corto"},
                      {"manca.txt", "x"},
                      {"cartella.txt", "x"},
                      {"rotto.txt", "x"},
                      {"collegato.txt", "stesso"},
                      {"pipa-file", "x"}});
    std::filesystem::create_directories(R + "/solo-cartella");
    prove::albero(P, {{"uguale.txt", "stesso"},
                      {"sotto/uguale.txt", "stesso"},
                      {"vuoto.txt", ""},
                      {"diverso.txt", "abd"},
                      {"taglia.txt", "molto più lungo"},
                      {"cartella.txt/dentro", "x"},
                      {"solo-progetto.txt", "x"},
                      {"altrove/vero.txt", "stesso"},
                      {"pipa-file", "x"}});
    std::filesystem::create_symlink(P + "/nessuno", P + "/rotto.txt");
    std::filesystem::create_symlink(P + "/altrove/vero.txt", P + "/collegato.txt");
    // Two things that cannot be read are not the same content.
    prove::pipa(R + "/pipa");
    prove::pipa(P + "/pipa");
    std::filesystem::remove(R + "/pipa-file");
    prove::pipa(R + "/pipa-file");

    auto e = Confronto::confronta(P, R);
    EXPECT_EQ(liste(e), (Liste{{"collegato.txt", "sotto/uguale.txt", "uguale.txt", "vuoto.txt"},
                               {"diverso.txt", "pipa", "pipa-file", "taglia.txt"},
                               {"cartella.txt", "manca.txt", "rotto.txt"}}));
    // With the project's listing in hand the links, folders and pipes are still looked at.
    const auto elenco = Base::elencaConAttributi(Base::reale(P));
    ASSERT_TRUE(elenco);
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.elencoDerivato = &*elenco})), liste(e));
    EXPECT_EQ(e.derivato, P);
    EXPECT_EQ(e.riferimento, R);
    EXPECT_EQ(e.regole, "");
    EXPECT_FALSE(e.giudizio);
    EXPECT_FALSE(e.nascita);
    EXPECT_FALSE(e.profilo);

    // Relative paths and "~" come back absolute, links not resolved.
    std::filesystem::create_directories(amb.casa() + "/siti");
    std::filesystem::create_directory_symlink(P, amb.casa() + "/siti/prog");
    auto daCasa = Confronto::confronta("~/siti/prog/", R);
    EXPECT_EQ(daCasa.derivato, amb.casa() + "/siti/prog");
    EXPECT_EQ(liste(daCasa), liste(e));
}

TEST(Confronta, RiferimentoInGitSoloFileTracciati) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "repo");
    const std::string strano = "t\tab \"q\"\nè.txt";
    r.scrivi("rif/a.txt", "a");
    r.scrivi("rif/b.txt", "b");
    r.scrivi("rif/tolto.txt", "x");
    r.scrivi("rif/" + strano, "s");
    r.scrivi("fuori.txt", "f");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");
    r.togli("rif/tolto.txt");               // tracked, gone from disk
    r.scrivi("rif/non-tracciato.txt", "n"); // on disk, not tracked

    const std::string P = t / "prog";
    prove::albero(P, {{"a.txt", "a"}, {"b.txt", "B"}, {strano, "s"}, {"non-tracciato.txt", "diverso"}});
    auto e = Confronto::confronta(P, r / "rif");
    EXPECT_EQ(liste(e), (Liste{{"a.txt", strano}, {"b.txt"}, {}}));
    // The reference is in Git but the project is not: no birth, so no updates.
    EXPECT_FALSE(e.nascita);
    EXPECT_THAT(e.aggiornamenti_persi, IsEmpty());
}

// A reference large enough that its files, and then the pairs, are looked at on several
// threads, each a slice of the sorted list: every kind of outcome, at the start and end of the list and all through
// it, comes out where a look file by file puts it; the same again from the record of the
// pairs read.
TEST(Confronta, RiferimentoGrandeGuardatoAFette) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog", stato = t / "letture.bin";
    std::vector<std::string> nomi;
    for (int i = 0; i < 4200; ++i) {
        char nome[32];
        std::snprintf(nome, sizeof nome, "c%02d/f%04d.txt", i % 50, i);
        nomi.emplace_back(nome);
    }
    std::sort(nomi.begin(), nomi.end());
    Liste attese;
    for (size_t i = 0; i < nomi.size(); ++i) {
        const std::string& n = nomi[i];
        prove::scrivi(R + "/" + n, "testo " + n);
        const std::string p = P + "/" + n;
        // The first and last files, and every 97th, differ in one of four ways.
        const size_t tipo = i == 0 ? 0 : i + 1 == nomi.size() ? 3 : i % 97 == 0 ? (i / 97) % 4 : 4;
        if (tipo == 0) {
            prove::scrivi(p, "testo " + n.substr(0, n.size() - 1) + "X"); // same size, other bytes
            attese.diversi.push_back(n);
        } else if (tipo == 1) {
            prove::scrivi(p, "altro");
            attese.diversi.push_back(n);
        } else if (tipo == 2) {
            attese.mancanti.push_back(n);
        } else if (tipo == 3) {
            prove::scrivi(p + "/dentro", "una cartella al suo posto");
            attese.mancanti.push_back(n);
        } else {
            prove::scrivi(p, "testo " + n);
            attese.identici.push_back(n);
        }
    }
    // A link in the reference is looked at, not taken from its listing: the same bytes.
    std::filesystem::remove(R + "/" + nomi[2000]);
    std::filesystem::create_symlink(R + "/" + nomi[2001], R + "/" + nomi[2000]);
    prove::scrivi(P + "/" + nomi[2000], "testo " + nomi[2001]);
    ASSERT_FALSE(attese.diversi.empty() || attese.mancanti.empty());
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.letture = stato})), attese);
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.letture = stato})), attese);
}

// During an unresolved merge Git's index holds a conflicted path once per stage: the file
// is still compared once.
TEST(Confronta, RiferimentoInMezzoAUnaFusione) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "rif");
    r.scrivi("a.txt", "a");
    r.scrivi("x.txt", "base\n");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");
    r.git({"checkout", "-q", "-b", "altro"});
    r.scrivi("x.txt", "dal ramo\n");
    r.commit("ramo", "2024-01-02T00:00:00+00:00");
    r.git({"checkout", "-q", "main"});
    r.scrivi("x.txt", "da main\n");
    r.commit("main", "2024-01-03T00:00:00+00:00");
    EXPECT_THROW(r.git({"merge", "-q", "altro"}), std::runtime_error); // the conflict
    ASSERT_EQ(r.git({"ls-files", "x.txt"}), "x.txt\nx.txt\nx.txt\n");

    const std::string P = t / "prog";
    prove::albero(P, {{"a.txt", "a"}, {"x.txt", "base\n"}});
    EXPECT_EQ(liste(Confronto::confronta(P, r.percorso())), (Liste{{"a.txt"}, {"x.txt"}, {}}));
}

// A reference folder that lies untracked inside another repository (a home folder kept in
// Git) is read from the folder: Git's empty list would make every project look clean.
TEST(Confronta, RiferimentoNonTracciatoInUnAltroRepository) {
    prove::AmbienteProva amb;
    RepoProva casa(amb.casa());
    casa.scrivi(".bashrc", "alias ll='ls -l'\n");
    casa.commit("dotfiles", "2024-01-01T00:00:00+00:00");
    const std::string R = amb.casa() + "/Riferimenti/base", P = amb.casa() + "/Lavori/sito";
    prove::albero(R, {{"header.php", "<?php // testata\n"}, {"footer.php", "<?php // piede\n"}});
    prove::albero(P, {{"header.php", "<?php // testata cambiata\n"}});

    Scelta s = scelta("footer.php");
    s.riferimento_cambiato = std::vector<std::string>{"2024-01-01", "abc1234", "portato"};
    auto e = Confronto::confronta(P, R, {.regole = mappa({{"header.php", "fissa"}, {"footer.php", "fissa"}}),
                                         .scelte = {s}});
    EXPECT_EQ(liste(e), (Liste{{}, {"header.php"}, {"footer.php"}}));
    ASSERT_TRUE(e.giudizio);
    EXPECT_THAT(e.giudizio->problemi, ElementsAre("header.php"));
    // As for a reference outside Git: no updates, and the carried change stays.
    EXPECT_THAT(e.aggiornamenti_persi, IsEmpty());
    EXPECT_EQ(e.giudizio->volute.at(0).riferimento_cambiato, s.riferimento_cambiato);
}

TEST(Confronta, TipiDellaMappa) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog";
    const Albero rif{{"fissa.txt", "r"},        {"z-libera.txt", "r"},     {"a-libera.txt", "r"},
                     {"libera-uguale.txt", "r"}, {"opz-manca.txt", "r"},    {"opz-diversa.txt", "r"},
                     {"strana.txt", "r"},        {"nessuno.txt", "r"},      {"senza.txt", "r"},
                     {"packages/x.txt", "r"},    {"fuori/x.txt", "r"}};
    prove::albero(R, rif);
    prove::albero(P, {{"fissa.txt", "p"},
                      {"z-libera.txt", "p"},
                      {"libera-uguale.txt", "r"},
                      {"opz-diversa.txt", "p"},
                      {"strana.txt", "p"},
                      {"nessuno.txt", "p"},
                      {"packages/x.txt", "p"},
                      {"fuori/x.txt", "p"}});

    auto e = Confronto::confronta(P, R,
                                  {.regole = mappa({{"fissa.txt", "fissa"},
                                                    {"z-libera.txt", "libera"},
                                                    {"a-libera.txt", "libera"},
                                                    {"libera-uguale.txt", "libera"},
                                                    {"opz-manca.txt", "opzionale"},
                                                    {"opz-diversa.txt", "opzionale"},
                                                    {"strana.txt", "parola"},
                                                    {"fuori/*", "non_va_nei_derivati"},
                                                    {"*.txt", "fissa"}})});
    EXPECT_EQ(e.regole, "mappa di prova");
    EXPECT_EQ(liste(e), (Liste{{"libera-uguale.txt"},
                               {"fissa.txt", "nessuno.txt", "opz-diversa.txt", "strana.txt", "z-libera.txt"},
                               {"a-libera.txt", "opz-manca.txt", "senza.txt"}}));
    ASSERT_TRUE(e.giudizio);
    const Giudizio& g = *e.giudizio;
    EXPECT_THAT(g.problemi, ElementsAre("fissa.txt", "opz-diversa.txt", "strana.txt"));
    // Different files first, then missing ones; not sorted again.
    EXPECT_THAT(g.libere_cambiate, ElementsAre("z-libera.txt", "a-libera.txt"));
    EXPECT_THAT(g.opzionali_assenti, ElementsAre("opz-manca.txt"));
    // A key that is a pattern names only the identical text.
    EXPECT_THAT(g.senza_tipo, ElementsAre("nessuno.txt", "senza.txt"));

    // An empty file table still judges, and still leaves out "packages/*".
    auto vuota = Confronto::confronta(P, R, {.regole = mappa({})});
    ASSERT_TRUE(vuota.giudizio);
    EXPECT_THAT(vuota.giudizio->problemi, IsEmpty());
    EXPECT_EQ(vuota.giudizio->senza_tipo,
              (std::vector<std::string>{"fissa.txt", "fuori/x.txt", "nessuno.txt", "opz-diversa.txt", "strana.txt",
                                        "z-libera.txt", "a-libera.txt", "opz-manca.txt", "senza.txt"}));

    // No file table: no judgement, and "packages" is compared like any folder.
    auto senza = Confronto::confronta(P, R, {.regole = Regole{.nome = "senza tabella"}});
    EXPECT_FALSE(senza.giudizio);
    EXPECT_THAT(senza.diversi, ::testing::Contains("packages/x.txt"));
}

// A map key or a choice names one path exactly: a decomposed "é" is another file's name.
TEST(Confronta, TipiEScelteAlPercorsoEsatto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string composto = "caf\u00e9.php", scomposto = "cafe\u0301.php";
    const std::string R = t / "rif", P = t / "prog";
    prove::albero(R, {{composto, "r"}});
    prove::albero(P, {{composto, "p"}});
    struct Caso {
        const char* nome;
        std::map<std::string, std::string> tipi;
        std::vector<Scelta> scelte;
        std::vector<std::string> problemi, senzaTipo;
    } casi[] = {
        {"tipo composto", {{composto, "fissa"}}, {}, {composto}, {}},
        {"tipo scomposto", {{scomposto, "fissa"}}, {}, {}, {composto}},
        {"scelta composta", {{composto, "fissa"}}, {scelta(composto)}, {}, {}},
        {"scelta scomposta", {{composto, "fissa"}}, {scelta(scomposto)}, {composto}, {}},
    };
    for (const auto& c : casi) {
        auto e = Confronto::confronta(P, R, {.regole = mappa(c.tipi), .scelte = c.scelte});
        ASSERT_TRUE(e.giudizio) << c.nome;
        EXPECT_EQ(e.giudizio->problemi, c.problemi) << c.nome;
        EXPECT_EQ(e.giudizio->senza_tipo, c.senzaTipo) << c.nome;
    }
}

TEST(Confronta, EsclusioniProfiloELinguaDelSito) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog";
    const Albero file{{"z.txt", "r"},          {"build/a.txt", "r"},  {"x.log", "r"},
                      {"d/y.log", "r"},        {"solo-multi/y.txt", "r"}, {"solo-mono/y.txt", "r"},
                      {"lang/it.php", "r"},    {"lang/en.php", "r"},  {"lang/it/x.php", "r"},
                      {"riservata/a.txt", "r"}};
    prove::albero(R, file);
    Albero diverso;
    for (const auto& [f, c] : file) diverso.emplace_back(f, c + "!");
    prove::albero(P, diverso);
    // A never-open folder inside the project is left out too.
    Impostazioni::aggiungiMaiAprire(P + "/riservata");

    Regole r;
    r.escludi = {"build/", "*.log"};
    r.profili["multi"] = {{"escludi", nlohmann::json::array({"solo-multi/*"})},
                          {"solo_lingua_del_sito", "lang/*.php"}};
    r.profili[""] = {{"escludi", nlohmann::json::array({"solo-mono/*"})}};
    r.profili["mono"] = {{"escludi", "non è una lista"}};

    struct Caso {
        const char* nome;
        std::optional<std::string> config;
        std::vector<std::string> diversi;
    };
    const std::vector<Caso> casi{
        {"multi in italiano", "<?php return ['profile' => 'multi', 'lang' => 'it'];",
         {"lang/it.php", "solo-mono/y.txt", "z.txt"}},
        {"multi senza lingua", "<?php return ['profile' => 'multi'];",
         {"lang/en.php", "lang/it.php", "lang/it/x.php", "solo-mono/y.txt", "z.txt"}},
        {"nessun config.php: la voce vuota", std::nullopt,
         {"lang/en.php", "lang/it.php", "lang/it/x.php", "solo-multi/y.txt", "z.txt"}},
        {"mono con esclusioni malformate", "<?php $c = ['profile' => 'mono', 'lang' => 'en'];",
         {"lang/en.php", "lang/it.php", "lang/it/x.php", "solo-mono/y.txt", "solo-multi/y.txt", "z.txt"}},
    };
    for (const auto& c : casi) {
        std::filesystem::remove(P + "/config.php");
        if (c.config) prove::scrivi(P + "/config.php", *c.config);
        auto e = Confronto::confronta(P, R, {.regole = r});
        EXPECT_EQ(e.diversi, c.diversi) << c.nome;
        EXPECT_THAT(e.identici, IsEmpty()) << c.nome;
        EXPECT_THAT(e.mancanti, IsEmpty()) << c.nome;
    }
}

TEST(LeggiConfig, ProfiloELingua) {
    prove::AmbienteProva amb; // the reader consults the never-open list of the data folder
    struct Caso {
        const char* nome;
        std::optional<std::string> config;
        bool rotte; // "i18n-route.php" is there
        std::optional<std::string> profilo, lingua;
    };
    const std::vector<Caso> casi{
        {"apici", "'profile' => 'mono', 'lang' => 'it'", false, "mono", "it"},
        {"virgolette e spazi", "\"profile\"\n\t=>  \"multi\", \"lang\"=>\"en\"", false, "multi", "en"},
        {"apici misti", "'profile\" => \"mono'", false, "mono", std::nullopt},
        {"languages senza profile", "'languages' => ['it', 'en']", false, "multi", std::nullopt},
        {"valore maiuscolo", "'profile' => 'MONO', 'lang' => 'IT'", false, "mono", std::nullopt},
        {"lingua di tre lettere", "'lang' => 'ita'", false, "mono", std::nullopt},
        {"solo le rotte", "<?php", true, "multi", std::nullopt},
        {"niente config.php", std::nullopt, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : casi) {
        prove::CartellaTemporanea t;
        if (c.config) prove::scrivi(t / "config.php", *c.config);
        if (c.rotte) std::filesystem::create_directories(t / "i18n-route.php");
        auto r = Confronto::leggiConfig(t.percorso());
        EXPECT_EQ(r.profilo, c.profilo) << c.nome;
        EXPECT_EQ(r.lingua, c.lingua) << c.nome;
    }
}

TEST(Confronta, SceltePerFileENonServePiu) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog";
    prove::albero(R, {{"a.txt", "r"}, {"b1.txt", "r"}, {"c.txt", "r"}, {"d.txt", "r"}, {"esc/x.txt", "r"}});
    prove::albero(P, {{"a.txt", "p"}, {"b1.txt", "p"}, {"c.txt", "r"}, {"d.txt", "r"}, {"solo-progetto.txt", "p"}});
    Regole regole = mappa({{"a.txt", "fissa"}, {"b1.txt", "fissa"}, {"c.txt", "fissa"}, {"d.txt", "fissa"}});
    regole.escludi = {"esc/"};

    Scelta vecchia = scelta("a.txt", "voluta");
    vecchia.non_serve_piu = "uguale"; // carried from when a.txt was the same again
    vecchia.riferimento_cambiato = std::vector<std::string>{"2024-01-01", "abc1234", "carried"};
    Scelta daSolvenna = scelta("d.txt");
    daSolvenna.da = "solvenna";
    const std::vector<Scelta> scelte{
        vecchia,
        scelta("b*"),                         // a pattern takes nothing out of the problems
        scelta("c.txt", "da_rivedere"),       // identical again
        daSolvenna,                           // identical, but the notebook's: never "uguale"
        scelta("sparito.txt"),                // gone from both sides
        scelta("solo-progetto.txt", "da_rivedere"), // still in the project
        scelta("*.txt"),                      // a pattern is never "sparito"
        scelta("esc/y.txt"),                  // covered by an exclusion
    };
    auto e = Confronto::confronta(P, R, {.regole = regole, .scelte = scelte});
    ASSERT_TRUE(e.giudizio);
    EXPECT_THAT(e.giudizio->problemi, ElementsAre("b1.txt"));

    auto nonServe = [](const std::vector<Scelta>& l) {
        std::vector<std::pair<std::string, std::optional<std::string>>> r;
        for (const auto& s : l) r.emplace_back(s.file, s.non_serve_piu);
        return r;
    };
    using Coppie = std::vector<std::pair<std::string, std::optional<std::string>>>;
    EXPECT_EQ(nonServe(e.giudizio->volute), (Coppie{{"a.txt", std::nullopt},
                                                    {"b*", std::nullopt},
                                                    {"d.txt", std::nullopt},
                                                    {"sparito.txt", "sparito"},
                                                    {"*.txt", std::nullopt},
                                                    {"esc/y.txt", std::nullopt}}));
    EXPECT_EQ(nonServe(e.giudizio->da_rivedere), (Coppie{{"c.txt", "uguale"}, {"solo-progetto.txt", std::nullopt}}));
    // Outside Git the reference's history is unknown: the carried value stays.
    EXPECT_EQ(e.giudizio->volute[0].riferimento_cambiato, vecchia.riferimento_cambiato);
    // The choices passed in are only copied.
    EXPECT_EQ(scelte[0].non_serve_piu, "uguale");

    // With nothing identical and nothing different, no choice is "sparito".
    prove::CartellaTemporanea vuoti;
    prove::albero(vuoti / "rif", {{"a.txt", "r"}});
    prove::albero(vuoti / "prog", {});
    auto nulla = Confronto::confronta(vuoti / "prog", vuoti / "rif",
                                      {.regole = mappa({}), .scelte = {scelta("sparito.txt")}});
    EXPECT_FALSE(nulla.giudizio->volute[0].non_serve_piu);

    // Without a file table the choices are not in the result at all.
    EXPECT_FALSE(Confronto::confronta(P, R, {.scelte = scelte}).giudizio);
}

TEST(Confronta, RegoleDiContenuto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog";
    prove::albero(R, {{"a.txt", "x"}, {"c.txt", "uguale"}});
    prove::albero(P, {{"a.txt", "dice CIAO"}, {"b.txt", "niente"}, {"c.txt", "uguale"}, {"riservata/s.txt", "x"}});
    prove::scrivi(t / "fuori.txt", "testo qualsiasi");
    Impostazioni::aggiungiMaiAprire(P + "/riservata");

    using Regola = std::map<std::string, std::string>;
    Regole regole = mappa({});
    regole.regoleContenuto = {
        {{"file", "a.txt"}, {"deve_contenere", "CIAO"}},                 // holds
        {{"file", "a.txt"}, {"deve_contenere", "ciao"}},                 // case matters
        {{"file", "b.txt"}, {"deve_contenere", "MANCA"}, {"nota", "n"}}, // reported whole
        {{"file", "manca.txt"}, {"deve_contenere", "x"}},                // a missing file fails
        {{"file", "c.txt"}, {"deve_contenere", "ZZZ"}},                  // fails, but chosen
        {{"file", "../fuori.txt"}, {"deve_contenere", "assente"}},       // outside: skipped
        {{"file", t / "fuori.txt"}, {"deve_contenere", "assente"}},      // absolute: skipped
        {{"file", "riservata/s.txt"}, {"deve_contenere", "assente"}},    // never-open: skipped
        {{"file", "b.txt"}},                                             // incomplete: skipped
    };
    auto e = Confronto::confronta(P, R, {.regole = regole, .scelte = {scelta("c.txt")}});
    ASSERT_TRUE(e.giudizio);
    EXPECT_EQ(e.giudizio->regole_contenuto,
              (std::vector<Regola>{{{"file", "a.txt"}, {"deve_contenere", "ciao"}},
                                   {{"file", "b.txt"}, {"deve_contenere", "MANCA"}, {"nota", "n"}},
                                   {{"file", "manca.txt"}, {"deve_contenere", "x"}}}));
    // c.txt is identical, yet its choice still serves the failed rule.
    EXPECT_FALSE(e.giudizio->volute[0].non_serve_piu);

    // Without a file table no rule is tested.
    regole.file.reset();
    EXPECT_FALSE(Confronto::confronta(P, R, {.regole = regole}).giudizio);
}

TEST(Confronta, UnCollegamentoVersoUnaCartellaVietataNonVieneLetto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog";
    prove::albero(R, {{"a.txt", "segreto"}, {"sotto/b.txt", "segreto"}});
    prove::albero(P, {});
    prove::albero(t / "clienti/riservato", {{"a.txt", "segreto"}, {"sotto/b.txt", "segreto"}});
    std::filesystem::create_symlink(t / "clienti/riservato/a.txt", P + "/a.txt");
    std::filesystem::create_directory_symlink(t / "clienti/riservato/sotto", P + "/sotto");
    EXPECT_THAT(Confronto::confronta(P, R).identici, ElementsAre("a.txt", "sotto/b.txt"));

    Impostazioni::aggiungiMaiAprire(t / "clienti/riservato");
    Regole regole = mappa({});
    regole.regoleContenuto = {{{"file", "a.txt"}, {"deve_contenere", "segreto"}}};
    auto e = Confronto::confronta(P, R, {.regole = regole});
    EXPECT_EQ(liste(e), (Liste{{}, {"a.txt", "sotto/b.txt"}, {}}));
    const auto elenco = Base::elencaConAttributi(Base::reale(P));
    ASSERT_TRUE(elenco);
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.regole = regole, .elencoDerivato = &*elenco})), liste(e));
    EXPECT_EQ(e.giudizio->regole_contenuto.size(), 1u);
}

TEST(Confronta, UnRiferimentoIlleggibileNonEUnProgettoPulito) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string P = t / "prog";
    prove::albero(P, {{"a.txt", "a"}});
    prove::scrivi(t / "un-file", "x");
    RepoProva rotto(t / "rotto");
    rotto.scrivi("a.txt", "a");
    rotto.commit("inizio", "2024-01-01T00:00:00+00:00");
    prove::scrivi(rotto / ".git/index", "non è un indice"); // Git can no longer list the files

    for (const std::string& R : {t / "non-esiste", t / "un-file", rotto.percorso()}) {
        try {
            Confronto::confronta(P, R, {.regole = mappa({})});
            ADD_FAILURE() << "nessun errore per " << R;
        } catch (const Base::Errore& e) {
            EXPECT_EQ(e.tipo(), Base::Errore::Tipo::riferimentoIlleggibile);
            EXPECT_STREQ(e.what(), ("Velmora non riesce a leggere il riferimento: " + R).c_str());
        }
    }

    // An empty reference that can be read is just empty, in Git or not.
    prove::albero(t / "vuoto", {});
    RepoProva senzaFile(t / "vuoto-git");
    senzaFile.scrivi("altro/x.txt", "x");
    senzaFile.commit("inizio", "2024-01-01T00:00:00+00:00");
    std::filesystem::create_directories(senzaFile / "rif");
    for (const std::string& R : {t / "vuoto", senzaFile / "rif"})
        EXPECT_EQ(liste(Confronto::confronta(P, R)), Liste{}) << R;
}

TEST(Confronta, CartelleVietate) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    prove::albero(t / "chiusa/prog", {{"a.txt", "a"}});
    prove::albero(t / "rif", {{"a.txt", "a"}});
    Impostazioni::aggiungiMaiAprire(t / "chiusa");
    struct Caso {
        std::string P, R, vietata;
    };
    for (const auto& c : std::vector<Caso>{{t / "chiusa/prog", t / "rif", t / "chiusa"},
                                           {t / "rif", t / "chiusa/prog", t / "chiusa"},
                                           {t / "chiusa/prog", t / "non-esiste", t / "chiusa"}}) {
        try {
            Confronto::confronta(c.P, c.R);
            ADD_FAILURE() << "nessun errore per " << c.P << " e " << c.R;
        } catch (const Base::Errore& e) {
            EXPECT_EQ(e.tipo(), Base::Errore::Tipo::cartellaVietata);
            EXPECT_EQ(e.percorso(), c.vietata);
        }
    }
}

TEST(Confronta, NascitaEAggiornamenti) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "rif");
    r.scrivi("fissa.txt", "base\n");
    r.scrivi("libera.txt", "base\n");
    r.scrivi("scelta.txt", "base\n");
    r.commit("inizio", "2024-01-01T00:00:00+00:00");

    RepoProva p(t / "prog");
    p.scrivi("fissa.txt", "base\n");
    p.scrivi("libera.txt", "base\n");
    p.scrivi("scelta.txt", "base\n");
    std::string nato = p.commit("nato dal riferimento", "2024-02-01T12:00:00+01:00");

    r.scrivi("fissa.txt", "base\nuna riga che il progetto non ha\n");
    r.scrivi("libera.txt", "base\nuna riga libera che manca\n");
    std::string c1 = r.commit("aggiorna", "2024-03-01T00:00:00+00:00");
    r.scrivi("scelta.txt", "base\nuna riga sul file scelto\n");
    std::string c2 = r.commit("sul file scelto", "2024-04-01T00:00:00+00:00");
    p.scrivi("scelta.txt", "base\nuna riga sul file scelto\nin più\n");

    Scelta s = scelta("scelta.txt");
    s.dal = "2024-01-01";

    // Without a map every difference is searched.
    auto senza = Confronto::confronta(p.percorso(), r.percorso());
    ASSERT_TRUE(senza.nascita);
    EXPECT_EQ(*senza.nascita, (Nascita{nato, "2024-02-01", "2024-02-01T12:00:00+01:00", "nato dal riferimento"}));
    EXPECT_EQ(senza.aggiornamenti_persi,
              (std::vector<Aggiornamento>{{corto(r, c1), "2024-03-01", "aggiorna", {"fissa.txt", "libera.txt"}, 0.0}}));
    EXPECT_EQ(senza.aggiornamenti_ricevuti,
              (std::vector<Aggiornamento>{{corto(r, c2), "2024-04-01", "sul file scelto", {"scelta.txt"}, 1.0}}));

    // With a map only the problems and the files it does not name are searched; a chosen
    // file is no problem, but gets the reference's last change.
    auto con = Confronto::confronta(p.percorso(), r.percorso(),
                                    {.regole = mappa({{"fissa.txt", "fissa"}, {"libera.txt", "libera"},
                                                      {"scelta.txt", "fissa"}}),
                                     .scelte = {s}});
    EXPECT_EQ(con.aggiornamenti_persi,
              (std::vector<Aggiornamento>{{corto(r, c1), "2024-03-01", "aggiorna", {"fissa.txt"}, 0.0}}));
    EXPECT_THAT(con.aggiornamenti_ricevuti, IsEmpty());
    ASSERT_TRUE(con.giudizio);
    EXPECT_EQ(con.giudizio->volute[0].riferimento_cambiato,
              (std::vector<std::string>{"2024-04-01", corto(r, c2), "sul file scelto"}));

    // A reference outside Git: the birth is still found, but no updates and the carried
    // reference change stays.
    prove::albero(t / "copia", {{"fissa.txt", "base\nuna riga che il progetto non ha\n"}});
    s.riferimento_cambiato = std::vector<std::string>{"vecchio"};
    auto fuori = Confronto::confronta(p.percorso(), t / "copia", {.regole = mappa({}), .scelte = {s}});
    EXPECT_TRUE(fuori.nascita);
    EXPECT_THAT(fuori.aggiornamenti_persi, IsEmpty());
    EXPECT_EQ(fuori.giudizio->volute[0].riferimento_cambiato, s.riferimento_cambiato);
}

// With a file of what it read, the next comparison reads only the pairs whose files changed
// since, or changed too close to that reading to be told apart by their times.
TEST(Confronta, LettureRicordate) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string R = t / "rif", P = t / "prog", stato = t / "letture.bin";
    const Albero alberoR{{"a.txt", "stesso"}, {"b.txt", "stesso"}, {"c.txt", "abc"}};
    prove::albero(R, alberoR);
    prove::albero(P, {{"a.txt", "stesso"}, {"b.txt", "stesso"}, {"c.txt", "abd"}});
    const Liste attese{{"a.txt", "b.txt"}, {"c.txt"}, {}};
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.letture = stato})), attese);
    EXPECT_TRUE(std::filesystem::exists(stato));
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.letture = stato})), attese);

    // A record of every pair with the opposite answer, written as if long after the files
    // last changed: what it says is taken without a byte being read.
    auto identita = [](const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return Base::Identita::di(st);
    };
    auto falso = [&](int64_t istante, const std::string& derivato = "") {
        Confronto::LettureConfronto l;
        const std::vector<std::string> nomi{"a.txt", "b.txt", "c.txt"};
        for (const auto& n : nomi) l.registra(n, identita(R + "/" + n), identita(P + "/" + n), n == "c.txt");
        l.scrivi(stato, derivato.empty() ? P : derivato, R, istante);
    };
    const int64_t ora = Base::istanteNs(), poi = ora + 3'600'000'000'000;
    falso(poi);
    EXPECT_EQ(liste(Confronto::confronta(P, R, {.letture = stato})), (Liste{{"c.txt"}, {"a.txt", "b.txt"}, {}}));

    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        Liste attese;
    };
    const Caso casi[] = {
        // Read right after the files changed: their times vouch for nothing yet.
        {"letti appena cambiati", [&] { falso(ora); }, attese},
        // About another project, or not a record at all.
        {"altro progetto", [&] { falso(poi, t / "altro"); }, attese},
        {"guasto", [&] { prove::scrivi(stato, "VLMCNF02xyz"); }, attese},
        // One answer flipped by damage is not taken for the answer.
        {"un byte cambiato",
         [&] {
             falso(poi);
             std::string t = prove::leggi(stato);
             t[t.size() - 9] ^= 1;
             prove::scrivi(stato, t);
         },
         attese},
        // A file replaced by one of the same size and bytes is another file: read again.
        {"sostituito",
         [&] {
             falso(poi);
             prove::scrivi(P + "/nuovo", "stesso");
             std::filesystem::rename(P + "/nuovo", P + "/a.txt");
         },
         Liste{{"a.txt", "c.txt"}, {"b.txt"}, {}}},
    };
    for (const auto& c : casi) {
        c.prepara();
        EXPECT_EQ(liste(Confronto::confronta(P, R, {.letture = stato})), c.attese) << c.nome;
    }
}

// Only a pair read to its end gets an answer: a read error is no "different" to remember.
TEST(Confronta, StessiByteSoloLettiFinoInFondo) {
    prove::CartellaTemporanea t;
    prove::albero(t.percorso(), {{"a", "stesso"}, {"b", "stesso"}, {"c", "stessa"}, {"d", "corto"}, {"e/x", "1"}, {"f/x", "1"}});
    struct Caso {
        const char *a, *b;
        std::optional<bool> atteso;
    };
    const Caso casi[] = {
        {"a", "b", true},
        {"a", "c", false},
        {"a", "d", false},
        // Folders open but cannot be read: no answer.
        {"e", "f", std::nullopt},
        {"a", "manca", std::nullopt},
    };
    for (const auto& c : casi) {
        const File::Descrittore a(::open((t / c.a).c_str(), O_RDONLY)), b(::open((t / c.b).c_str(), O_RDONLY));
        EXPECT_EQ(Confronto::stessiByte(a.fd(), b.fd()), c.atteso) << c.a << " " << c.b;
    }
}
