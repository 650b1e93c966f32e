// Stored findings shown in the interface language. The language is fixed once per process,
// so the cases that depend on it skip when an earlier case fixed the other one (CTest runs
// each case in a process of its own).
#include "agenti/testo_segnalazione.h"

#include "base/lingua.h"
#include "marchio/testi.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct Caso {
    const char *italiano, *inglese;
};

// Number-limit lines as the limits check writes them, and their English.
const Caso limiti[] = {
    {"Fuori dal limite: x.md ha 12000 battute (regola: da 8000 a 10000)",
     "Outside the limit: x.md has 12000 characters (rule: from 8000 to 10000)"},
    {"Fuori dal limite: capitoli/uno.md ha 12500 battute (regola: al massimo 12000)",
     "Outside the limit: capitoli/uno.md has 12500 characters (rule: at most 12000)"},
    {"Fuori dal limite: note.md ha 950 parole (regola: al massimo 900)",
     "Outside the limit: note.md has 950 words (rule: at most 900)"},
    {"Fuori dal limite: guida.md ha 2 sezioni (regola: almeno 3)",
     "Outside the limit: guida.md has 2 sections (rule: at least 3)"},
    {"Fuori dal limite: perché.txt ha 40 righe (regola: da 5 a 30)",
     "Outside the limit: perché.txt has 40 lines (rule: from 5 to 30)"},
    // Only the last " ha ", the one before the number, is the verb.
    {"Fuori dal limite: lei ha detto ha ragione.md ha 3 parole (regola: almeno 10)",
     "Outside the limit: lei ha detto ha ragione.md has 3 words (rule: at least 10)"},
    // Only the range's own " a " becomes " to ".
    {"Fuori dal limite: da 1 a 2.md ha 3 parole (regola: da 10 a 20)",
     "Outside the limit: da 1 a 2.md has 3 words (rule: from 10 to 20)"},
    // A count of files keeps its word "file" and has no verb.
    {"Fuori dal limite: 7 file schede/*.md (regola: al massimo 5)",
     "Outside the limit: 7 file schede/*.md (rule: at most 5)"},
    {"Fuori dal limite: 1 file capitoli/*.md (regola: da 3 a 5)",
     "Outside the limit: 1 file capitoli/*.md (rule: from 3 to 5)"},
};

// Brand lines; one names a file that holds a phrase of the comparison table, which only a
// brand line translated by the brand check itself keeps.
const char* marchio[] = {
    "Colore nuovo fuori dal marchio: #ff0000 (css/a.css)",
    "Colore quasi uguale al marchio: #fe0000 invece di #ff0000 (css/a.css)",
    "Carattere nuovo: Inter (bozze non contiene nulla/a.css)",
    "Testo poco leggibile: #777777 su #ffffff, 4,4:1 (index.html)",
};

// Comparison and notebook lines, and lines of no known form.
const Caso confronto[] = {
    {"Parte fissa diversa dal riferimento: index.html", "Fixed part different from the reference: index.html"},
    {"index.html non contiene «Cookie»", "index.html doesn't contain «Cookie»"},
    {"a non contiene b non contiene «c»", "a doesn't contain b doesn't contain «c»"},
    {"Segnata applicata in Solvenna ma nei file non c'è: Nuovo menu",
     "Marked applied in Solvenna but missing in the files: Nuovo menu"},
    {"Segnata applicata in Solvenna ma nei file c'è solo in parte: Piè di pagina non contiene «x»",
     "Marked applied in Solvenna but only partly in the files: Piè di pagina doesn't contain «x»"},
    {"Una riga che nessuna tabella conosce", "Una riga che nessuna tabella conosce"},
    {"", ""},
};

class InInglese : public ::testing::Test {
protected:
    prove::AmbienteProva amb_{"en"};
};

class InItaliano : public ::testing::Test {
protected:
    prove::AmbienteProva amb_{"it"};
};

} // namespace

TEST(LimiteInInglese, TabellaDelleRegoleEDelleUnita) {
    for (const auto& c : limiti) EXPECT_EQ(FineLavoro::limiteInInglese(c.italiano), c.inglese) << c.italiano;
}

TEST(LimiteInInglese, SoloLaRegolaInFondoEUnIntervallo) {
    // " a " between numbers that are not the final rule stays Italian.
    EXPECT_EQ(FineLavoro::limiteInInglese("Fuori dal limite: x.md ha 3 parole (regola: da 1 a 2) bis"),
              "Outside the limit: x.md has 3 words (rule: from 1 a 2) bis");
    // A line without the prefix loses its first 18 characters all the same, whole ones.
    EXPECT_EQ(FineLavoro::limiteInInglese("èèèèèèèèèèèèèèèèèèy.md ha 2 righe (regola: almeno 3)"),
              "Outside the limit: y.md has 2 lines (rule: at least 3)");
}

TEST_F(InInglese, OgniFormaConLaSuaTabella) {
    if (Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    for (const auto& c : limiti) EXPECT_EQ(FineLavoro::testoSegnalazione(c.italiano), c.inglese) << c.italiano;
    for (const char* r : marchio) {
        auto atteso = Marchio::inInglese(r);
        ASSERT_TRUE(atteso) << r;
        EXPECT_EQ(FineLavoro::testoSegnalazione(r), *atteso);
    }
    EXPECT_EQ(FineLavoro::testoSegnalazione(marchio[2]), "New font: Inter (bozze non contiene nulla/a.css)");
    for (const auto& c : confronto) EXPECT_EQ(FineLavoro::testoSegnalazione(c.italiano), c.inglese) << c.italiano;
}

TEST_F(InItaliano, ComeSalvate) {
    if (!Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    for (const auto& c : limiti) EXPECT_EQ(FineLavoro::testoSegnalazione(c.italiano), c.italiano);
    for (const char* r : marchio) EXPECT_EQ(FineLavoro::testoSegnalazione(r), r);
    for (const auto& c : confronto) EXPECT_EQ(FineLavoro::testoSegnalazione(c.italiano), c.italiano);
}
