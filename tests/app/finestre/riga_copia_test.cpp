// The file-copy row of a project without Git: its texts and cut-offs in both languages, the
// order of its lines, and showing the saved copy of a vanished file without changing it.

#include "finestre/riga_copia.h"

#include "app/testi_viste.h"
#include "base/copia.h"
#include "base/lingua.h"
#include "kit/pulsante_link.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "support/prove.h"

#include <QAbstractButton>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// Numbers the names from 1, so nomi("m", 2) gives m1.md and m2.md; with n at 0 the list is empty,
// which stands for no files of that kind.
std::vector<std::string> nomi(const std::string& prefisso, size_t n) {
    std::vector<std::string> r;
    for (size_t i = 1; i <= n; ++i) r.push_back(prefisso + std::to_string(i) + ".md");
    return r;
}

// A copy taken at the start of a Claude session, with the given number of names in each list.
// Tests that need another moment or agent change quando or ai on the result.
StatoCopia copia(size_t modificati, size_t nuovi, size_t spariti) {
    return StatoCopia{.quando = "inizio",
                      .data = "2025-03-05T12:00:00.000Z",
                      .ai = "claude",
                      .modificati = nomi("m", modificati),
                      .nuovi = nomi("n", nuovi),
                      .spariti = nomi("s", spariti)};
}

} // namespace

TEST(RigaCopia, TestiInInglese) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    // The cases sit on both sides of each cut-off. Vanished files get at most 8 rows and the rest
    // become a number: 9 gone leaves 1 more, 20 leaves 12. Changed and new files list up to 6
    // names, and a seventh turns into an ellipsis. An absent line is nullopt, not an empty string,
    // and the summary leaves out kinds with a count of zero.
    const struct {
        const char* cosa;
        StatoCopia copia;
        std::string sommario;
        size_t righeSpariti;
        std::optional<std::string> altri, cambiati, nuovi;
    } casi[] = {
        {"nothing changed", copia(0, 0, 0), "No files changed (compared with before Claude Code started)", 0,
         std::nullopt, std::nullopt, std::nullopt},
        {"8 gone: no further line", copia(0, 0, 8), "8 gone (compared with before Claude Code started)", 8,
         std::nullopt, std::nullopt, std::nullopt},
        {"9 gone", copia(0, 0, 9), "9 gone (compared with before Claude Code started)", 8, "… and 1 more",
         std::nullopt, std::nullopt},
        {"20 gone", copia(1, 0, 20), "1 file changed, 20 gone (compared with before Claude Code started)", 8,
         "… and 12 more", "Changed: m1.md", std::nullopt},
        {"6 names each: no ellipsis", copia(6, 6, 0),
         "6 files changed, 6 new (compared with before Claude Code started)", 0, std::nullopt,
         "Changed: m1.md, m2.md, m3.md, m4.md, m5.md, m6.md", "New: n1.md, n2.md, n3.md, n4.md, n5.md, n6.md"},
        {"7 names each", copia(7, 7, 1),
         "7 files changed, 7 new, 1 gone (compared with before Claude Code started)", 1, std::nullopt, "Changed: m1.md, m2.md, m3.md, m4.md, m5.md, m6.md …",
         "New: n1.md, n2.md, n3.md, n4.md, n5.md, n6.md …"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cosa);
        const auto m = RigaCopia::modello(c.copia, "/nessun/progetto");
        EXPECT_EQ(m.sommario, c.sommario);
        EXPECT_EQ(m.nessuno, c.copia.modificati.empty() && c.copia.nuovi.empty() && c.copia.spariti.empty());
        // Fatal, because the loop below uses the same index for the rows and for the case's own
        // list; the rows may be fewer than the names but must not be more.
        ASSERT_EQ(m.spariti.size(), c.righeSpariti);
        for (size_t i = 0; i < m.spariti.size(); ++i) {
            EXPECT_EQ(m.spariti[i].testo, "gone: " + c.copia.spariti[i]);
            EXPECT_EQ(m.spariti[i].copia, std::nullopt); // nothing saved for this project
        }
        EXPECT_EQ(m.altri, c.altri);
        EXPECT_EQ(m.cambiati, c.cambiati);
        EXPECT_EQ(m.nuovi, c.nuovi);
    }

    // An agent the table lacks, and no agent at all, are "the AI"; a copy of a check tells
    // its time.
    StatoCopia s = copia(0, 1, 0);
    s.ai = "sconosciuta";
    EXPECT_EQ(RigaCopia::modello(s, "/p").sommario, "1 new (compared with before the AI started)");
    s.ai.reset();
    EXPECT_EQ(RigaCopia::modello(s, "/p").sommario, "1 new (compared with before the AI started)");
    // The agent is still unset here: a copy of a check is described by its date instead. The
    // comparison stops before the hour, and noon UTC keeps the day at 5 March in time zones less
    // than 12 hours ahead or up to 12 behind.
    s.quando = "controllo";
    EXPECT_THAT(RigaCopia::modello(s, "/p").sommario, ::testing::StartsWith("1 new (since the check on 3/5 at "));
}

// Nothing changed: the summary alone, standing back in the secondary colour. With changes
// the lines come in order: summary, vanished rows, further files, changed, new.
TEST(RigaCopia, OrdineEColori) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    const QPalette tema = Stile::paletta(false);

    RigaCopia vuota(copia(0, 0, 0), "/p");
    vuota.setPalette(tema);
    EXPECT_THAT(prove::testi(&vuota), ElementsAre("No files changed (compared with before Claude Code started)"));
    EXPECT_EQ(vuota.findChildren<Scritta*>()[0]->palette().color(QPalette::WindowText),
              tema.color(QPalette::PlaceholderText));

    // Ten vanished files go past the limit of 8 rows, so this one row shows each kind of line at
    // once.
    RigaCopia piena(copia(2, 1, 10), "/p");
    piena.setPalette(tema);
    const auto t = prove::testi(&piena);
    // One summary, 8 vanished rows and 3 closing lines. It is fatal because the fixed positions
    // below rely on 12 texts.
    ASSERT_EQ(t.size(), 1u + 8 + 3);
    EXPECT_EQ(piena.findChildren<Scritta*>()[0]->palette().color(QPalette::WindowText),
              tema.color(QPalette::WindowText));
    EXPECT_EQ(t[1], "gone: s1.md");
    EXPECT_EQ(t[8], "gone: s8.md");
    // The parentheses matter: they copy the range from the tenth text on, while braces would make
    // a vector of two iterators.
    EXPECT_THAT(std::vector(t.begin() + 9, t.end()),
                ElementsAre("… and 2 more", "Changed: m1.md, m2.md", "New: n1.md"));
    EXPECT_TRUE(piena.findChildren<PulsanteLink*>().empty()); // no copy saved
}

TEST(RigaCopia, TestiInItaliano) {
    prove::AmbienteProva amb("it");
    if (!Lingua::italiano()) GTEST_SKIP() << "interface language of the process already English";
    const auto m = RigaCopia::modello(copia(1, 2, 12), "/p");
    // Number and gender are inflected for each count: "1 file cambiato" but "2 nuovi". With 12
    // gone, 8 get a row and 4 remain for the line of others.
    EXPECT_EQ(m.sommario, "1 file cambiato, 2 nuovi, 12 spariti (rispetto a prima che Claude Code iniziasse)");
    EXPECT_EQ(m.spariti[0].testo, "sparito: s1.md");
    EXPECT_EQ(m.altri, "… e altri 4");
    EXPECT_EQ(m.cambiati, "Cambiati: m1.md");
    EXPECT_EQ(m.nuovi, "Nuovi: n1.md, n2.md");
    EXPECT_EQ(RigaCopia::modello(copia(0, 0, 0), "/p").sommario,
              "Nessun file cambiato (rispetto a prima che Claude Code iniziasse)");
    StatoCopia controllo = copia(0, 0, 1);
    controllo.quando = "controllo";
    // Italian puts the day first, so the date that reads 3/5 in English is 5/3 here.
    EXPECT_THAT(RigaCopia::modello(controllo, "/p").sommario,
                ::testing::StartsWith("1 sparito (dal controllo del 5/3 alle "));
}

// A vanished file whose bytes the copy kept gets the button, and the button shows the
// copy's file; one the copy only listed gets none. Nothing in the copy changes.
TEST(RigaCopia, MostraLaCopia) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    const std::string p = amb.radice() + "/sito";
    prove::scrivi(p + "/tenuto.txt", "parole salvate");
    prove::scrivi(p + "/resta.txt", "resta");
    ASSERT_TRUE(Copia::fai(p, "controllo", {.ai = "codex"}));
    // Removed only after the copy is made, so its bytes exist in the copy and no longer in the
    // project.
    fs::remove(p + "/tenuto.txt");
    const std::string salvato = Copia::dove(p, "controllo") + "/file/tenuto.txt";
    // Read before any row is built, to be compared after the click.
    const std::string elenco = prove::leggi(Copia::dove(p, "controllo") + "/elenco.json");
    ASSERT_EQ(prove::leggi(salvato), "parole salvate");

    // Written by hand instead of being computed from the project, so that it can name a vanished
    // file the copy never held beside one it did.
    StatoCopia s{.quando = "controllo",
                 .data = "2025-03-05T12:00:00.000Z",
                 .spariti = {"mai-copiato.txt", "tenuto.txt"}};
    std::vector<std::string> mostrati;
    // The callback records the path it is given, so the test can see which file the button would
    // show. The vector is declared before the row and therefore outlives the callback's reference
    // to it.
    RigaCopia riga(s, p, nullptr, [&](const std::string& f) { mostrati.push_back(f); });
    EXPECT_EQ(riga.contenuto().spariti[0].copia, std::nullopt); // listed nowhere in the copy
    EXPECT_EQ(riga.contenuto().spariti[1].copia, salvato);
    const auto pulsanti = riga.findChildren<PulsanteLink*>();
    // Two vanished files but one button; fatal because the first element is used next.
    ASSERT_EQ(pulsanti.size(), 1u);
    EXPECT_EQ(pulsanti[0]->text(), QStringLiteral("Show the copy"));
    pulsanti[0]->click();
    EXPECT_THAT(mostrati, ElementsAre(salvato));
    EXPECT_EQ(prove::leggi(salvato), "parole salvate");
    EXPECT_EQ(prove::leggi(Copia::dove(p, "controllo") + "/elenco.json"), elenco);

    // Asked anew at each drawing: a copy gone from the data folder loses its button.
    fs::remove(salvato);
    // Needs a new row, since the first one found its copies when it was built. Only the saved file
    // was removed and elenco.json is still there, so the button depends on the file's presence and
    // not on the list.
    RigaCopia dopo(s, p, nullptr, [&](const std::string& f) { mostrati.push_back(f); });
    EXPECT_TRUE(dopo.findChildren<PulsanteLink*>().empty());
}
