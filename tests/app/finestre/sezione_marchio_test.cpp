// The brand section: its texts in both languages, what it shows for each kind of result,
// and what each of its buttons stores in the project's brand state.

#include "finestre/sezione_marchio.h"

#include "app/aiuto.h"
#include "app/testi_viste.h"
#include "base/lingua.h"
#include "kit/icona.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "marchio/stato.h"
#include "stato/stato_app.h"
#include "support/prove.h"

#include <QPushButton>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

// Builds brand results by hand and compares what the section makes of them with exact texts. The
// four findings here are shared by the tests. The text tests call the section's functions without
// a window; the content tests build the widget over an application state and look through its
// children for buttons, swatches and icons. The last test clicks the buttons and reads the
// project's stored brand state back after each click, so its steps build on one another.
const VoceMarchio vicino{"colore", "#4339cb", {"css/a.css", "css/b.css", "index.html"}, "#4338ca"};
// Same kind as the near colour but without a brand colour to compare with, and that alone makes
// the first line say "new color, off-brand" instead of "almost the same as".
const VoceMarchio nuovo{"colore", "#ff00aa", {"css/a.css"}};
// The empty file list is deliberate: the second line then ends after "in ".
const VoceMarchio carattere{"carattere", "Lobster", {}};
// One value holds both colours, text first and background second, split at the bar. The two
// numbers are the measured ratio and the one needed.
const VoceMarchio contrasto{"contrasto", "#aaaaaa|#ffffff", {"index.html"}, std::nullopt, 2.3, 4.5};

// Goes by the object tree, so a hidden button is listed too. The tests compare the whole list in
// order, which also catches a button too many.
std::vector<std::string> pulsanti(const QWidget& w) {
    std::vector<std::string> r;
    for (const auto* b : w.findChildren<QPushButton*>()) r.push_back(b->text().toStdString());
    return r;
}

} // namespace

TEST(SezioneMarchio, TestiInInglese) {
    prove::AmbienteProva amb("en");
    // The language belongs to the process. If something has already settled it as Italian, the
    // English texts cannot be checked here, so the test is skipped instead of failing.
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    EsitoMarchio e{.fonte = "guida", .fileFonte = "STILE.md"};
    // With no findings the title has no count at all, not "(0)". The count is the number of
    // findings, of whatever kind.
    EXPECT_EQ(SezioneMarchio::titolo(e), "Brand: colors and fonts");
    e.voci = {nuovo};
    EXPECT_EQ(SezioneMarchio::titolo(e), "Brand: colors and fonts (1)");
    e.voci = {nuovo, carattere};
    EXPECT_EQ(SezioneMarchio::titolo(e), "Brand: colors and fonts (2)");

    // Kept without its full stop, because the date of the starting point goes before it: with no
    // date the text ends in ".", with one in " (2025-02-01).".
    const std::string spiega = "Checked by Velmora, without AI. It only tells you about colors and fonts that "
                               "showed up after the starting point";
    EXPECT_EQ(SezioneMarchio::spiegazione(e), spiega + ".");
    e.partenza = "2025-02-01";
    EXPECT_EQ(SezioneMarchio::spiegazione(e), spiega + " (2025-02-01).");

    // A missing file name counts as empty text and the rest of the sentence stays. A confirmed
    // brand does not name its file even when there is one, and "proposta" and "nessuno" read the
    // same.
    const struct {
        std::string fonte;
        std::optional<std::string> file;
        std::string testo;
    } fonti[] = {
        {"guida", "STILE.md", "Brand taken from the style guide STILE.md"},
        {"guida", std::nullopt, "Brand taken from the style guide "},
        {"guida-riferimento", "BRAND.md", "Brand taken from BRAND.md in the reference"},
        {"guida-riferimento", std::nullopt, "Brand taken from  in the reference"},
        {"conferma", "STILE.md", "Brand confirmed by you"},
        {"progetto", std::nullopt, "Brand taken from the project's main colors"},
        {"proposta", std::nullopt, "Colors and fonts used most in the project"},
        {"nessuno", std::nullopt, "Colors and fonts used most in the project"},
    };
    for (const auto& f : fonti)
        EXPECT_EQ(SezioneMarchio::fonte(EsitoMarchio{.fonte = f.fonte, .fileFonte = f.file}), f.testo) << f.fonte;
    EXPECT_EQ(SezioneMarchio::caratteri(Brand{{}, {"Inter", "Source Serif"}}), "Fonts: Inter, Source Serif");
    // Colours do not count here: a brand with colours but no fonts gives an empty text, not a bare
    // "Fonts:".
    EXPECT_EQ(SezioneMarchio::caratteri(Brand{{"#000000"}, {}}), "");

    // The second line names the first file alone: three files give "in css/a.css and others", one
    // gives "in css/a.css", none gives "in ".
    const struct {
        VoceMarchio voce;
        std::string prima, seconda;
    } voci[] = {
        {vicino, "#4339cb · almost the same as #4338ca in the brand", "in css/a.css and others"},
        {nuovo, "#ff00aa · new color, off-brand", "in css/a.css"},
        {carattere, "Lobster · new font", "in "},
        {contrasto, "Hard-to-read text: #aaaaaa on #ffffff, 2.3:1 (needs 4.5:1)", "in index.html"},
        // The ratio as findings carry it, one decimal; absent ratios read 0 and 4.5.
        {VoceMarchio{"contrasto", "#777777|#ffffff", {"a.css"}, std::nullopt, 4.4, 7},
         "Hard-to-read text: #777777 on #ffffff, 4.4:1 (needs 7.0:1)", "in a.css"},
        {VoceMarchio{"contrasto", "#777777|#eeeeee", {}}, "Hard-to-read text: #777777 on #eeeeee, 0.0:1 (needs 4.5:1)",
         "in "},
    };
    for (const auto& v : voci) {
        EXPECT_EQ(SezioneMarchio::primaRiga(v.voce), v.prima);
        EXPECT_EQ(SezioneMarchio::secondaRiga(v.voce), v.seconda);
    }
}

TEST(SezioneMarchio, TestiInItaliano) {
    prove::AmbienteProva amb("it");
    if (!Lingua::italiano()) GTEST_SKIP() << "interface language of the process already English";
    EXPECT_EQ(SezioneMarchio::titolo(EsitoMarchio{.voci = {nuovo}}), "Marchio: colori e caratteri (1)");
    EXPECT_EQ(SezioneMarchio::spiegazione(EsitoMarchio{.partenza = "2025-02-01"}),
              "Controllati da Velmora, senza AI. Ti dice solo i colori e i caratteri comparsi dopo il punto di "
              "partenza (2025-02-01).");
    EXPECT_EQ(SezioneMarchio::fonte(EsitoMarchio{.fonte = "guida-riferimento", .fileFonte = "BRAND.md"}),
              "Marchio preso da BRAND.md del riferimento");
    EXPECT_EQ(SezioneMarchio::caratteri(Brand{{}, {"Inter"}}), "Caratteri: Inter");
    // The decimal mark follows the interface language: the ratio 2.3 reads "2,3:1" here and
    // "2.3:1" in English.
    EXPECT_EQ(SezioneMarchio::primaRiga(contrasto), "Testo poco leggibile: #aaaaaa su #ffffff, 2,3:1 (serve 4,5:1)");
    EXPECT_EQ(SezioneMarchio::primaRiga(VoceMarchio{"contrasto", "#777777|#ffffff", {}, std::nullopt, 4.4, 4.5}),
              "Testo poco leggibile: #777777 su #ffffff, 4,4:1 (serve 4,5:1)");
    EXPECT_EQ(SezioneMarchio::primaRiga(vicino), "#4339cb · quasi uguale a #4338ca del marchio");
    EXPECT_EQ(SezioneMarchio::primaRiga(nuovo), "#ff00aa · colore nuovo, fuori dal marchio");
    EXPECT_EQ(SezioneMarchio::primaRiga(carattere), "Lobster · carattere nuovo");
    EXPECT_EQ(SezioneMarchio::secondaRiga(vicino), "in css/a.css e altri");

    // The function passed in makes a card from the project alone, so it reads nothing from the
    // invented path /p.
    StatoApp stato([](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; });
    SezioneMarchio s(stato, EsitoMarchio{.fonte = "proposta", .daConfermare = true, .voci = {nuovo, contrasto}},
                     ProgettoVelmora{"/p", "/r"});
    // Five buttons: one to confirm the proposal, two for the new colour, one for the contrast,
    // which cannot be added to a brand, and the closing one because there are two findings.
    EXPECT_THAT(pulsanti(s), ElementsAre("Sì, è il mio marchio", "Aggiungi al marchio", "È voluto", "È voluto",
                                         "Sono tutti voluti"));
}

TEST(SezioneMarchio, Colori) {
    // The text is read two digits at a time, in upper or lower case: "43", "38" and "CA" give 67,
    // 56 and 202. An unreadable pair loses just its own channel, while a text too short gives
    // black.
    const struct {
        const char* esa;
        QColor colore;
    } casi[] = {
        {"#ff8000", QColor(255, 128, 0)},
        {"#4338CA", QColor(67, 56, 202)},
        {"#zz8000", QColor(0, 128, 0)}, // a pair that is not hexadecimal counts 0
        {"#abc", QColor(0, 0, 0)},      // too short
        {"", QColor(0, 0, 0)},
    };
    for (const auto& c : casi) EXPECT_EQ(SezioneMarchio::colore(c.esa), c.colore) << c.esa;
}

// What the section shows for each kind of result, and its colours in a light and a dark
// theme.
TEST(SezioneMarchio, Contenuto) {
    // Declared before the state and the sections, so that it is destroyed after them.
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    StatoApp stato([](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; });
    const ProgettoVelmora p{"/p", "/r"};
    const Brand marchio{{"#4338ca", "#1f7a3a", "#b45309"}, {"Inter", "Source Serif"}};

    for (bool scuro : {false, true}) {
        SCOPED_TRACE(scuro ? "dark" : "light");
        const QPalette tema = Stile::paletta(scuro);
        // One finding: its count in the orange title, one row, no "all intended".
        SezioneMarchio una(stato, EsitoMarchio{.marchio = marchio, .fonte = "guida", .voci = {vicino}}, p);
        // The palette is set once the section is already built, so the title colour checked below
        // has to follow a change of theme, not just the palette found at construction.
        una.setPalette(tema);
        EXPECT_EQ(una.titolo()->text(), QStringLiteral("Brand: colors and fonts (1)"));
        // Orange marks a result with findings; the proposal below, which has none, must use the
        // accent colour instead.
        EXPECT_EQ(una.titolo()->palette().color(QPalette::WindowText), Stile::arancio().per(tema));
        EXPECT_THAT(pulsanti(una), ElementsAre("Add to brand", "It's intended"));
        EXPECT_TRUE(prove::mostra(&una, "Fonts: Inter, Source Serif"));
        // Three brand swatches, and the near colour's two with the arrow between them.
        const auto campioni = una.findChildren<SezioneMarchio::Campione*>();
        // An assertion that stops the test, because the lines below read elements 3 and 4 of this
        // list.
        ASSERT_EQ(campioni.size(), 5u);
        // The found colour comes first and the brand colour it resembles after it, the same order
        // as in the text of the row.
        EXPECT_EQ(campioni[3]->esa(), "#4339cb");
        EXPECT_EQ(campioni[3]->width(), 22);
        EXPECT_EQ(campioni[4]->esa(), "#4338ca");
        ASSERT_EQ(una.findChildren<Icona*>().size(), 1u);
        EXPECT_EQ(una.findChildren<Icona*>()[0]->nome(), "arrow.left.and.right");

        // A proposal without findings: the accent title without a count, the question and its button.
        SezioneMarchio proposta(stato, EsitoMarchio{.marchio = marchio, .fonte = "proposta", .daConfermare = true}, p);
        proposta.setPalette(tema);
        EXPECT_EQ(proposta.titolo()->text(), QStringLiteral("Brand: colors and fonts"));
        EXPECT_EQ(proposta.titolo()->palette().color(QPalette::WindowText), Stile::colore().per(tema));
        EXPECT_TRUE(prove::mostra(&proposta, "Is this your brand? Confirm it once: from then on Velmora tells you "
                                             "about new colors and fonts."));
        // The button to confirm depends on the proposal and not on findings, so it stands alone
        // when there are none.
        EXPECT_THAT(pulsanti(proposta), ElementsAre("Yes, it's my brand"));
    }

    // A new colour has one swatch; a font its symbol; a contrast no "Add to brand"; two
    // findings or more end with "They're all intended".
    SezioneMarchio tre(stato, EsitoMarchio{.fonte = "nessuno", .voci = {nuovo, carattere, contrasto}}, p);
    // This result carries no brand, so no brand swatches add to the count, and the one left
    // belongs to the new colour.
    EXPECT_EQ(tre.findChildren<SezioneMarchio::Campione*>().size(), 1u);
    ASSERT_EQ(tre.findChildren<Icona*>().size(), 1u);
    EXPECT_EQ(tre.findChildren<Icona*>()[0]->nome(), "textformat");
    // Two buttons for the colour, two for the font, one for the contrast and the closing one make
    // six.
    EXPECT_THAT(pulsanti(tre), ElementsAre("Add to brand", "It's intended", "Add to brand", "It's intended",
                                           "It's intended", "They're all intended"));

    // Images: the explanation, then each path with its colours; one without colours shows its path alone.
    SezioneMarchio immagini(
        stato,
        EsitoMarchio{.marchio = marchio,
                     .fonte = "progetto",
                     .immagini = {{"img/logo.png", {"#112233", "#445566", "#778899"}}, {"img/vuota.png", {}}}},
        p);
    EXPECT_TRUE(prove::mostra(&immagini, "New or changed images: their main colors, for information only."));
    EXPECT_TRUE(prove::mostra(&immagini, "img/logo.png"));
    EXPECT_TRUE(prove::mostra(&immagini, "img/vuota.png"));
    int piccoli = 0;
    // Image swatches are told apart by their width of 12: the logo's three colours count and the
    // empty image adds none. The three brand swatches are in the same list and must not match, or
    // the total would be 6.
    for (const auto* c : immagini.findChildren<SezioneMarchio::Campione*>()) piccoli += c->width() == 12;
    EXPECT_EQ(piccoli, 3);
}

// Each button stores its decision in the project's brand state and starts one refresh.
TEST(SezioneMarchio, AzioniScrivonoLoStato) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    const std::string cartella = amb.casa() + "/siti/alfa";
    // The folder has to exist, because the decisions about it are written to disk and read back
    // from there.
    std::filesystem::create_directories(cartella);
    const ProgettoVelmora p{cartella, amb.casa() + "/rif"};
    StatoApp stato([](const ProgettoVelmora& x) { return SchedaProgetto{.progetto = x}; });
    // The state may be running a check as soon as it is made. Waiting for its end before
    // connecting keeps that check's signal out of the count of refreshes.
    ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));
    int refresh = 0;
    QObject::connect(&stato, &StatoApp::collegateCambiato, [&] { ++refresh; });

    const Brand marchio{{"#4338ca"}, {"Inter"}};
    // One section serves all the clicks. Its result is fixed when it is built, so the buttons keep
    // their places from one case to the next.
    SezioneMarchio s(stato,
                     EsitoMarchio{.marchio = marchio, .fonte = "proposta", .daConfermare = true,
                                  .voci = {nuovo, carattere, contrasto}},
                     p);
    // Counts from zero among the buttons with the same text, since the text alone is ambiguous:
    // "It's intended" number 2 is the contrast's, after those of the colour and the font.
    auto premi = [&](const std::string& testo, int quale) {
        int n = 0;
        for (auto* b : s.findChildren<QPushButton*>())
            if (b->text().toStdString() == testo && n++ == quale) return b->click();
        FAIL() << testo << " " << quale;
    };
    // The order matters, because the stored state grows from case to case. When the brand is
    // confirmed, #ff00aa and Lobster have already been added, yet what is stored as confirmed is
    // the brand of the result without them.
    const struct {
        const char* testo;
        int quale;
        std::function<void(const Marchio::Stato&)> verifica;
    } casi[] = {
        {"Add to brand", 0, [](const Marchio::Stato& m) { EXPECT_THAT(m.aggiunti.colori, ElementsAre("#ff00aa")); }},
        {"Add to brand", 1, [](const Marchio::Stato& m) { EXPECT_THAT(m.aggiunti.caratteri, ElementsAre("Lobster")); }},
        {"It's intended", 2,
         [](const Marchio::Stato& m) { EXPECT_THAT(m.coppieVolute, ElementsAre("#aaaaaa|#ffffff")); }},
        {"Yes, it's my brand", 0, [&](const Marchio::Stato& m) { EXPECT_EQ(m.confermato, marchio); }},
        // Everything at once, then one refresh; what is there already is not stored twice.
        {"They're all intended", 0,
         [](const Marchio::Stato& m) {
             // The colour and the font were stored as added by the first two cases; here they must
             // appear among the intended ones as well.
             EXPECT_THAT(m.voluti.colori, ElementsAre("#ff00aa"));
             EXPECT_THAT(m.voluti.caratteri, ElementsAre("Lobster"));
             // The third case has stored this pair already, so a second copy would make two
             // elements and fail.
             EXPECT_THAT(m.coppieVolute, ElementsAre("#aaaaaa|#ffffff"));
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.testo) + " " + std::to_string(c.quale));
        // The counter runs on through all the cases, so each case looks at the difference from its
        // own start.
        const int prima = refresh;
        premi(c.testo, c.quale);
        // Read straight after the click, without letting events run: the decision must be on disk,
        // and the refresh signalled, before the click returns.
        c.verifica(Marchio::stato(cartella));
        EXPECT_EQ(refresh - prima, 1);
    }
    EXPECT_TRUE(std::filesystem::exists(Marchio::fileStato(cartella)));
}
