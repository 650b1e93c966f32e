// The number-limits section and window: titles, order and texts of the rows in both
// languages, the window's count on a thread of ours, and its refusal of never-open folders.

#include "finestre/finestra_limiti.h"
#include "finestre/sezione_limiti.h"

#include "app/aiuto.h"
#include "app/testi_viste.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "kit/icona.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "support/git_ostile.h"
#include "support/prove.h"

#include <QProgressBar>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

// Builds one measured file by hand. The fuori flag is passed in and not worked out from quanto and
// the bounds, so a test can mark a file as outside whatever its amount: misura("z.md", 3, true) is
// outside although 3 is below the default maximum of 8000. A missing minimo or massimo means the
// rule has no bound on that side.
Misurato misura(std::string file, int64_t quanto, bool fuori, std::string unita = "battute",
                std::optional<int64_t> minimo = std::nullopt, std::optional<int64_t> massimo = 8000) {
    return Misurato{Limite{"", file, minimo, massimo, std::move(unita), "AGENTS.md"}, file, quanto, fuori};
}

// Flattens the measures into strings that keep their order, so one ElementsAre checks path, flag
// and amount together. The exclamation mark belongs to the file and stands for outside: "c.md!=6"
// reads as c.md, outside, amount 6, not as an inequality.
std::vector<std::string> file(const std::vector<Misurato>& m) {
    std::vector<std::string> r;
    for (const auto& x : m) r.push_back(x.file + (x.fuori ? "!" : "") + "=" + std::to_string(x.misura));
    return r;
}

} // namespace

// Outside first, then by path in code-point order (upper case first, composed and
// decomposed accents alike); equal keys keep their order.
TEST(SezioneLimiti, Ordine) {
    // The amounts serve here as labels that tell entries apart. The two a.md entries carry 2 and
    // 5, and the two spellings of the accented name carry 7 and 8, so the result shows whether
    // ties kept their input order.
    const std::vector<Misurato> misure{
        misura("b.md", 1, false),         misura("a.md", 2, false), misura("z.md", 3, true),
        misura("B.md", 4, false),         misura("a.md", 5, false), misura("c.md", 6, true),
        misura("e\xCC\x81.md", 7, false), misura("\xC3\xA9.md", 8, false), misura("f.md", 9, false),
    };
    // The accented names pin the comparison to a composed form. By raw bytes the decomposed name
    // starts with a plain e and would come before f.md; compared as U+00E9 it comes after f.md and
    // ties with the composed name, so 7 stays ahead of 8. The paths themselves come back
    // unchanged.
    EXPECT_THAT(file(SezioneLimiti::ordinate(misure)),
                ElementsAre("c.md!=6", "z.md!=3", "B.md=4", "a.md=2", "a.md=5", "b.md=1", "f.md=9",
                            "e\xCC\x81.md=7", "\xC3\xA9.md=8"));
    EXPECT_THAT(SezioneLimiti::ordinate({}), IsEmpty());
}

TEST(SezioneLimiti, TestiInInglese) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    // The rules carry Italian unit words such as battute and righe whatever the interface
    // language; the texts below translate them, with a singular form for an amount of 1.
    const std::vector<Misurato> dentro{misura("a.md", 10, false), misura("b.md", 1, false, "righe", 1, 40)};
    EXPECT_EQ(SezioneLimiti::titolo(dentro), "Number limits");
    EXPECT_FALSE(SezioneLimiti::attenzione(dentro));
    // The two outside files are appended last, so the rows checked further down can start with
    // c.md and d.md only if the section sorts its input itself.
    std::vector<Misurato> fuori = dentro;
    fuori.push_back(misura("c.md", 8001, true));
    fuori.push_back(misura("d.md", 9000, true));
    EXPECT_EQ(SezioneLimiti::titolo(fuori), "Number limits (2 outside)");
    EXPECT_TRUE(SezioneLimiti::attenzione(fuori));
    EXPECT_EQ(SezioneLimiti::spiegazione(), "Counted by Velmora, without AI: the count is exact and uses nothing.");

    EXPECT_EQ(SezioneLimiti::quantita(misura("a.md", 8000, false)), "8,000 characters");
    EXPECT_EQ(SezioneLimiti::quantita(misura("a.md", 1, false, "righe")), "1 line");
    EXPECT_EQ(SezioneLimiti::quantita(misura("a.md", 1234567, true, "parole")), "1,234,567 words");
    // Without a minimum the rule reads "at most"; with both bounds, as in the next check, it reads
    // as a range. The name after the dot is the file the rule was found in.
    EXPECT_EQ(SezioneLimiti::regola(misura("a.md", 10, false)), "rule: at most 8,000 characters · AGENTS.md");
    EXPECT_EQ(SezioneLimiti::regola(misura("b.md", 1, false, "righe", 2, 40)), "rule: 2 to 40 lines · AGENTS.md");

    // The rows: outside first with the orange symbol and amount, then within, green and grey.
    const QPalette tema = Stile::paletta(true);
    // The palette is set after the section is built, so the colours checked below must follow a
    // later palette change and cannot be fixed in the constructor.
    SezioneLimiti s(fuori);
    s.setPalette(tema);
    EXPECT_EQ(s.titolo()->palette().color(QPalette::WindowText), Stile::arancio().per(tema));
    std::vector<std::string> simboli;
    for (const auto* i : s.findChildren<Icona*>()) simboli.push_back(i->nome());
    EXPECT_THAT(simboli, ElementsAre("exclamationmark.triangle", "exclamationmark.triangle", "checkmark.circle",
                                     "checkmark.circle"));
    std::vector<std::string> testi;
    for (const auto* t : s.findChildren<Scritta*>()) {
        testi.push_back(t->text().toStdString());
        // These colour checks run only when a label has exactly this text. The full list compared
        // after the loop proves that both texts occur, so neither check can be skipped unnoticed.
        if (t->text() == QStringLiteral("8,001 characters")) {
            EXPECT_EQ(t->palette().color(QPalette::WindowText), Stile::arancio().per(tema));
        }
        if (t->text() == QStringLiteral("10 characters")) {
            EXPECT_EQ(t->palette().color(QPalette::WindowText), tema.color(QPalette::PlaceholderText));
        }
    }
    // Fourteen texts: title and explanation, then three for each of the four files, in the order
    // path, rule, amount.
    EXPECT_THAT(testi, ElementsAre("Number limits (2 outside)", SezioneLimiti::spiegazione(), "c.md",
                                   "rule: at most 8,000 characters · AGENTS.md", "8,001 characters", "d.md",
                                   "rule: at most 8,000 characters · AGENTS.md", "9,000 characters", "a.md",
                                   "rule: at most 8,000 characters · AGENTS.md", "10 characters", "b.md",
                                   "rule: 1 to 40 lines · AGENTS.md", "1 line"));

    SezioneLimiti calma(dentro);
    calma.setPalette(tema);
    EXPECT_EQ(calma.titolo()->palette().color(QPalette::WindowText), Stile::colore().per(tema));
}

TEST(SezioneLimiti, TestiInItaliano) {
    prove::AmbienteProva amb("it");
    if (!Lingua::italiano()) GTEST_SKIP() << "interface language of the process already English";
    EXPECT_EQ(SezioneLimiti::titolo({misura("a.md", 9000, true)}), "Limiti con i numeri (1 fuori)");
    EXPECT_EQ(SezioneLimiti::quantita(misura("a.md", 8000, false)), "8.000 battute");
    EXPECT_EQ(SezioneLimiti::quantita(misura("a.md", 1, false, "sezioni")), "1 sezione");
    EXPECT_EQ(SezioneLimiti::regola(misura("a.md", 10, false)), "regola: al massimo 8.000 battute · AGENTS.md");
    EXPECT_EQ(SezioneLimiti::spiegazione(), "Contati da Velmora, senza AI: il conto è esatto e non consuma niente.");
}

// While counting: the folder's name and a progress bar only. Then the section, or the
// explanation when no rule was found or no file matched.
TEST(FinestraLimiti, ContaUnaVolta) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    const std::string libro = amb.casa() + "/libro";
    // Two rules, one for a single file and one for a pattern with a minimum. The story has 38
    // characters, the accented letter counting as one although it takes two bytes, so it is over
    // 10. The chapter has exactly 3 words, and a bound that is just met counts as within.
    prove::scrivi(libro + "/AGENTS.md", "RACCONTO.md: al massimo 10 battute\ncapitoli/*.md: almeno 3 parole\n");
    prove::scrivi(libro + "/RACCONTO.md", "Una storia lunga più di dieci battute.");
    prove::scrivi(libro + "/capitoli/uno.md", "tre parole qui");

    FinestraLimiti w(libro);
    // An empty optional means the count has not finished; an empty list, as in the folders further
    // down, means it finished and found nothing to measure.
    EXPECT_EQ(w.misure(), std::nullopt);
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    EXPECT_EQ(w.findChildren<QProgressBar*>().size(), 1u);
    EXPECT_TRUE(prove::mostra(&w, "libro"));
    // Must be fatal: the next line dereferences the optional.
    ASSERT_TRUE(prove::aspetta([&] { return w.misure().has_value(); }));
    EXPECT_THAT(file(*w.misure()), ElementsAre("RACCONTO.md!=38", "capitoli/uno.md=3"));
    EXPECT_EQ(w.rifiuto(), std::nullopt);
    EXPECT_TRUE(w.findChildren<QProgressBar*>().empty());
    ASSERT_EQ(w.findChildren<SezioneLimiti*>().size(), 1u);
    EXPECT_TRUE(prove::mostra(&w, "Number limits (1 outside)"));
    // Shown again, it does not count again.
    w.hide();
    w.show();
    // Lets pending events run first, so a second count started by show() would have its chance to
    // put the progress bar back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.findChildren<QProgressBar*>().empty());

    const std::string senzaFile = amb.casa() + "/senza-file";
    prove::scrivi(senzaFile + "/CLAUDE.md", "RACCONTO.md: al massimo 10 battute\n");
    // The first folder holds no rule; the second has a rule whose file does not exist. Both must
    // end with an empty list and the same explanation.
    for (const std::string& cartella : {amb.casa() + "/vuota", senzaFile}) {
        SCOPED_TRACE(cartella);
        fs::create_directories(cartella);
        FinestraLimiti v(cartella);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.show();
        ASSERT_TRUE(prove::aspetta([&] { return v.misure().has_value(); }));
        EXPECT_THAT(*v.misure(), IsEmpty());
        EXPECT_TRUE(v.findChildren<SezioneLimiti*>().empty());
        EXPECT_TRUE(prove::mostra(&v, FinestraLimiti::nessunaRegola()));
    }
    EXPECT_EQ(FinestraLimiti::nessunaRegola(),
              "I found no rules with a number and a file. Velmora reads them in AGENTS.md, CLAUDE.md, the Solvenna "
              "notebook and rules files (for example «`STORY.md`: at most 8,000 characters»), and takes the ones from "
              "the writing canon.");
}

// A never-open folder, a folder inside one and a link into one are refused with the
// never-open text, and nothing in them is opened; never-open folders inside the chosen one
// are left out of the count unopened.
TEST(FinestraLimiti, CartelleMaiAperte) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "no watching of folders here";
    const std::string chiusa = amb.casa() + "/privato";
    // The closed folders hold a real rule and a story that breaks it, so reading them by mistake
    // would have something to report instead of an empty result.
    prove::scrivi(chiusa + "/AGENTS.md", "RACCONTO.md: al massimo 10 battute\n");
    prove::scrivi(chiusa + "/RACCONTO.md", "Una storia lunga più di dieci battute.");
    prove::scrivi(chiusa + "/dentro/AGENTS.md", "RACCONTO.md: al massimo 10 battute\n");
    prove::scrivi(chiusa + "/dentro/RACCONTO.md", "Una storia lunga più di dieci battute.");
    const std::string progetto = amb.casa() + "/progetto";
    prove::scrivi(progetto + "/AGENTS.md", "RACCONTO.md: al massimo 10 battute\n");
    prove::scrivi(progetto + "/RACCONTO.md", "corto");
    prove::scrivi(progetto + "/segreto/RACCONTO.md", "Una storia lunga più di dieci battute.");
    fs::create_directory_symlink(chiusa, amb.casa() + "/scorciatoia");
    Impostazioni::aggiungiMaiAprire(chiusa);
    Impostazioni::aggiungiMaiAprire(progetto + "/segreto");

    // Starts watching after the files, the link and the settings are in place, so the opens made
    // by this setup are not counted.
    prove::Sentinella sentinella({chiusa, progetto + "/segreto"});
    for (const std::string& cartella : {chiusa, chiusa + "/dentro", amb.casa() + "/scorciatoia"}) {
        SCOPED_TRACE(cartella);
        FinestraLimiti w(cartella);
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
        ASSERT_TRUE(prove::aspetta([&] { return w.misure().has_value(); }));
        // The refusal names the folder as it was given: for the link it shows the path of
        // scorciatoia, not its target. A refused window still sets misure, to an empty list, so
        // waiting on it ends.
        EXPECT_EQ(w.rifiuto(), "Velmora non apre mai questa cartella: " + cartella);
        EXPECT_THAT(*w.misure(), IsEmpty());
        EXPECT_TRUE(prove::mostra(&w, *w.rifiuto()));
        EXPECT_TRUE(w.findChildren<SezioneLimiti*>().empty());
    }
    // Calls the count directly, without a window. The 5 is the length of "corto" in the project's
    // own file; the longer story in segreto must not appear.
    const auto conto = FinestraLimiti::conta(progetto);
    EXPECT_EQ(conto.rifiuto, std::nullopt);
    EXPECT_THAT(file(conto.misure), ElementsAre("RACCONTO.md=5"));
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
}
