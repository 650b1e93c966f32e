// Probable decisions: the decision bullets of the notebook and of the project's
// instructions for agents, which decision speaks of which file, the proposals with the
// user's rejections, and the never-open folders.

#include "riferimento/decisioni.h"

#include "aiuto.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/massimi.h"
#include "riferimento/coerenza.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> testi(const std::vector<Decisione>& d) {
    std::vector<std::string> r;
    for (const auto& x : d) r.push_back(x.testo);
    return r;
}

} // namespace

TEST(Decisioni, TitoliCheApronoUnaSezione) {
    const std::string testo = "- prima di ogni titolo\n"
                              "## Decisioni sul sito\n"
                              "- uno\n"
                              "    *   due, rientrato  \n"
                              "-tre senza spazio\n"
                              "prosa che non chiude\n"
                              "### Altro\n"
                              "- fuori\n"
                              "## Scelte\n"
                              "- quattro\n"
                              "## decisions:\n"
                              "- dopo i due punti\n"
                              "#decisioni\n"
                              "- cinque\n"
                              "## Le decisioni\n"
                              "- con una parola davanti\n"
                              "### DECISIONS\n"
                              "* sei\n"
                              "##\u00a0scelte\u2003del cliente\n"
                              "- sette\n"
                              " ## Decisioni\n" // not a heading: a bullet-less line inside the section
                              "- otto\n";
    auto d = Decisioni::righe(testo, "AGENTS.md");
    EXPECT_THAT(testi(d), ElementsAre("uno", "due, rientrato", "quattro", "cinque", "sei", "sette", "otto"));
    for (const auto& x : d) EXPECT_EQ(x.fonte, "AGENTS.md");

    // A carriage return stays on its line: only "title, blank, more words" opens a section,
    // and the decisions keep it.
    EXPECT_THAT(testi(Decisioni::righe("## Decisioni\r\n- a\r\n## Decisioni prese\r\n- b\r\n", "CLAUDE.md")),
                ElementsAre("b\r"));
}

TEST(Decisioni, QualeFileNomina) {
    const struct {
        const char* file;
        const char* testo;
        bool atteso;
    } casi[] = {
        {"src/hero-banner.css", "Vedi SRC/Hero-Banner.CSS per il colore", true}, // the path, any case
        {"src/hero-banner.css", "il file hero-banner.css resta nostro", true},    // the name
        {"src/hero-banner.css", "il blocco hero-banner resta com'è", true},       // the stem
        {"src/hero-banner.css", "Banner e HERO restano nostri", true},            // every telling word
        {"src/hero-banner.css", "solo il banner cambia", false},
        {"src/hero-banner.css", "hero e banner come in altro.css", false},        // names another file
        {"src/hero-banner.css", "superhero-banners ovunque", false},              // not whole words
        {"index.php", "la pagina index resta", false},                            // too common
        {"index.php", "in Index.PHP il menu", true},
        {"css/app.css", "una app diversa", false},                                // too short
        {"pagina_contatti.php", "contatti e pagina nostri", true},
        {"main-menu.php", "il menu principale", false},                           // one telling word only
        {"Makefile", "il makefile è nostro", true},                               // no extension
        {"città.txt", "La CITTÀ resta", true},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Decisioni::corrisponde(c.file, Decisione{c.testo, "AGENTS.md"}), c.atteso) << c.file << " / " << c.testo;

    EXPECT_TRUE(Decisioni::parola("vedi (a+b).txt qui", "(a+b).txt"));
    EXPECT_FALSE(Decisioni::parola("a_piede", "piede"));
    EXPECT_TRUE(Decisioni::citaFile("nel foglio Tema.SCSS? no, in tema.Css"));
    EXPECT_FALSE(Decisioni::citaFile("nessun file qui, solo tema.scss"));
}

TEST(Decisioni, ParoleLunghissimeInFretta) {
    const std::string lunga(16000, 'a');
    const struct {
        std::string testo;
        bool citaFile, parlaDelPiede;
    } casi[] = {
        {lunga, false, false},
        {lunga + " e footer.php", true, true},
        {lunga + ".php", true, false},
        {lunga + "-" + lunga + ".ph", false, false},
    };
    for (const auto& c : casi) {
        const double inizio = prove::secondiCpu();
        EXPECT_EQ(Decisioni::citaFile(c.testo), c.citaFile) << c.testo.substr(c.testo.size() - 20);
        const Decisione d{c.testo, "SOLVENNA.md"};
        EXPECT_EQ(Decisioni::corrisponde("temi/footer.php", d), c.parlaDelPiede);
        EXPECT_LT(prove::secondiCpu() - inizio, 5);
    }
}

// The notebook, AGENTS.md and CLAUDE.md all speak of the footer: CLAUDE.md's is proposed
// first, and each rejection hands over to the decision read before it.
TEST(Decisioni, ProbabiliERifiuti) {
    prove::AmbienteProva amb;
    const std::string siti = amb.casa() + "/siti", alfa = siti + "/alfa";
    prove::scrivi(siti + "/SOLVENNA.md", "# Quaderno\n## Decisioni\n- il piede.php resta nostro\n");
    prove::scrivi(alfa + "/AGENTS.md", "# Scelte\n- piede.php: testo legale del cliente\n");
    prove::scrivi(alfa + "/CLAUDE.md", "## Decisions\n- Non toccare piede.php\n- menu diverso, voluto\n");
    fs::create_directory_symlink(alfa, amb.casa() + "/via-link");

    const Decisione quaderno{"il piede.php resta nostro", "SOLVENNA.md"},
        agenti{"piede.php: testo legale del cliente", "AGENTS.md"}, claude{"Non toccare piede.php", "CLAUDE.md"},
        menu{"menu diverso, voluto", "CLAUDE.md"};
    EXPECT_THAT(Decisioni::delProgetto(alfa), ElementsAre(quaderno, agenti, claude, menu));

    const std::vector<std::string> file{"piede.php", "menu.php", "altro.php", "sotto/piede.php"};
    using M = std::map<std::string, Decisione>;
    EXPECT_EQ(Decisioni::probabili(alfa, file),
              (M{{"piede.php", claude}, {"menu.php", menu}, {"sotto/piede.php", claude}}));

    // Rejected for one file only; twice is once; the path through a link is the same project.
    Decisioni::rifiuta(alfa, "piede.php", claude);
    Decisioni::rifiuta(amb.casa() + "/via-link", "piede.php", claude);
    EXPECT_EQ(Decisioni::probabili(alfa, file),
              (M{{"piede.php", agenti}, {"menu.php", menu}, {"sotto/piede.php", claude}}));
    Decisioni::rifiuta(alfa, "piede.php", agenti);
    EXPECT_EQ(Decisioni::probabili(alfa, {"piede.php"}), (M{{"piede.php", quaderno}}));
    Decisioni::rifiuta(alfa, "piede.php", quaderno);
    EXPECT_THAT(Decisioni::probabili(alfa, {"piede.php"}), IsEmpty());

    const std::string f = Decisioni::fileRifiutate(alfa);
    EXPECT_EQ(f, amb.dati() + "/decisioni-rifiutate/" + FineLavoro::chiave(alfa) + ".json");
    EXPECT_EQ(Decisioni::fileRifiutate(amb.casa() + "/via-link"), f);
    EXPECT_EQ(prove::leggi(f), "[\"piede.php\\u0000Non toccare piede.php\","
                               "\"piede.php\\u0000piede.php: testo legale del cliente\","
                               "\"piede.php\\u0000il piede.php resta nostro\"]");
    EXPECT_EQ(Decisioni::chiaveRifiuto("piede.php", claude), std::string("piede.php\0Non toccare piede.php", 31));
    EXPECT_THAT(Decisioni::rifiutate(alfa), ElementsAre(Decisioni::chiaveRifiuto("piede.php", claude),
                                                        Decisioni::chiaveRifiuto("piede.php", agenti),
                                                        Decisioni::chiaveRifiuto("piede.php", quaderno)));
}

// A damaged rejections file reads as none, and is copied aside before it is replaced, so
// the earlier rejections can still be recovered by hand.
TEST(Decisioni, FileDeiRifiutiIlleggibile) {
    prove::AmbienteProva amb;
    const std::string alfa = amb.casa() + "/alfa";
    fs::create_directories(alfa);
    const std::string f = Decisioni::fileRifiutate(alfa), cartella = amb.dati() + "/decisioni-rifiutate";
    const Decisione d{"testo", "AGENTS.md"};
    const std::string atteso = "[\"a.css\\u0000testo\"]";

    // The last is a good list past a record's size: refused by its size, never read.
    for (const std::string& rotto :
         {std::string("[\"a\\u0000x\""), std::string("{\"a\": 1}"), std::string("[\"a\", 2]"),
          "[\"a\\u0000x\"" + std::string(Massimo::record, ' ') + "]"}) {
        prove::scrivi(f, rotto);
        EXPECT_THAT(Decisioni::rifiutate(alfa), IsEmpty()) << rotto.size();
        Decisioni::rifiuta(alfa, "a.css", d);
        auto copie = prove::conPrefisso(cartella, FineLavoro::chiave(alfa) + ".json.illeggibile-");
        ASSERT_EQ(copie.size(), 1u) << rotto.size();
        EXPECT_TRUE(prove::leggi(cartella + "/" + copie[0]) == rotto) << rotto.size();
        EXPECT_EQ(prove::leggi(f), atteso);
        fs::remove(cartella + "/" + copie[0]);
    }

    // A good list is not copied.
    Decisioni::rifiuta(alfa, "b.css", d);
    EXPECT_THAT(prove::conPrefisso(cartella, FineLavoro::chiave(alfa) + ".json.illeggibile-"), IsEmpty());
    EXPECT_EQ(Decisioni::rifiutate(alfa).size(), 2u);
}

// Never-open folders are never read: not the project in one, not an instruction file or a
// notebook that is a link into one.
TEST(Decisioni, CartelleMaiAperte) {
    prove::AmbienteProva amb;
    const std::string c = amb.casa(), siti = c + "/siti", alfa = siti + "/alfa";
    prove::scrivi(c + "/riservata/istruzioni.md", "## Decisioni\n- segreto su piede.php\n");
    prove::scrivi(c + "/riservata/quaderno.md", "## Decisioni\n- dal quaderno riservato, piede.php\n");
    prove::scrivi(alfa + "/CLAUDE.md", "## Decisioni\n- piede.php resta\n");
    fs::create_symlink(c + "/riservata/istruzioni.md", alfa + "/AGENTS.md");
    fs::create_symlink(c + "/riservata/quaderno.md", siti + "/SOLVENNA.md");

    // Before the folder is forbidden, the links are read like files.
    EXPECT_THAT(testi(Decisioni::delProgetto(alfa)),
                ElementsAre("dal quaderno riservato, piede.php", "segreto su piede.php", "piede.php resta"));
    EXPECT_EQ(Coerenza::trovaQuaderno(alfa), siti + "/SOLVENNA.md");

    Impostazioni::aggiungiMaiAprire(c + "/riservata");
    EXPECT_THAT(testi(Decisioni::delProgetto(alfa)), ElementsAre("piede.php resta"));
    EXPECT_EQ(Coerenza::trovaQuaderno(alfa), std::nullopt);
    EXPECT_EQ(Coerenza::novita(alfa).first, std::nullopt);
    // The search goes on above the forbidden notebook.
    prove::scrivi(c + "/SOLVENNA.md", "## Decisioni\n- dalla casa\n");
    EXPECT_EQ(Coerenza::trovaQuaderno(alfa), c + "/SOLVENNA.md");

    // A project inside a never-open folder gives no decisions and no proposals.
    Impostazioni::aggiungiMaiAprire(siti);
    EXPECT_THAT(Decisioni::delProgetto(alfa), IsEmpty());
    EXPECT_THAT(Decisioni::probabili(alfa, {"piede.php"}), IsEmpty());
}

TEST(Decisioni, RecordInJson) {
    const Decisione d{"Non toccare piede.php", "CLAUDE.md"};
    EXPECT_EQ(nlohmann::json(d), (nlohmann::json{{"testo", "Non toccare piede.php"}, {"fonte", "CLAUDE.md"}}));
    EXPECT_EQ(nlohmann::json(d).get<Decisione>(), d);
    EXPECT_THROW(nlohmann::json({{"testo", "x"}}).get<Decisione>(), nlohmann::json::exception);
    EXPECT_NE(std::hash<Decisione>{}(d), std::hash<Decisione>{}(Decisione{"CLAUDE.md", "Non toccare piede.php"}));
}
