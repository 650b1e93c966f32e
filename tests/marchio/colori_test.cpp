#include "marchio/colori.h"
#include "marchio/corrispondenze.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The first match of the colour pattern in a notation, as the readers hand it over.
std::optional<std::pair<std::string, bool>> leggi(const std::string& notazione) {
    auto m = Marchio::tutte(Marchio::schemaColore, notazione);
    if (m.empty()) return std::nullopt;
    return Marchio::coloreDa(m.front());
}

} // namespace

TEST(Colori, Normalizza) {
    struct Caso {
        const char* testo;
        std::optional<std::string> atteso;
    } casi[] = {
        {" #ABC ", "#aabbcc"},
        {"abcd", "#aabbcc"},
        {"#AABBCC80", "#aabbcc"},
        {"\t#aabbcc\u00a0", "#aabbcc"}, // a no-break space is a blank
        {"#abcde", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"#fff\n", std::nullopt}, // a line break is not a blank
        {"##fff", std::nullopt},
        {"#ggg", std::nullopt},
        {"#abcdef1", std::nullopt},
        {"#abcdef123", std::nullopt},
        {"#ÀBC", std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::normalizza(c.testo), c.atteso) << c.testo;
}

TEST(Colori, EsaLimitaICanali) {
    EXPECT_EQ(Marchio::esa(300, -5, 128), "#ff0080");
    EXPECT_EQ(Marchio::esa(0, 15, 16), "#000f10");
    EXPECT_EQ(Marchio::esa(INT64_MIN, INT64_MAX, 255), "#00ffff");
}

TEST(Colori, Notazioni) {
    struct Caso {
        const char* notazione;
        std::optional<std::string> colore;
        bool solido;
    } casi[] = {
        // hexadecimal, 3 4 6 8 digits, transparency from the 4th or the 7th-8th digit
        {"#abc", "#aabbcc", true},
        {"#abcd", "#aabbcc", false},
        {"#abcf", "#aabbcc", true},
        {"#ABCF", "#aabbcc", true},
        {"#a1b2c3", "#a1b2c3", true},
        {"#abcdef80", "#abcdef", false},
        {"#abcdefff", "#abcdef", true},
        {"#ABCDEFFF", "#abcdef", true},
        {"#abcdef0f", "#abcdef", false},
        // rgb, comma and space forms, percentages, out of range clamped
        {"rgb(255, 0, 128)", "#ff0080", true},
        {"rgb(300, -5, 127.5)", "#ff0080", true},
        {"rgb(127.4, 0.5, -0.5)", "#7f0100", true},
        {"rgb(100%, 50%, 0%)", "#ff8000", true},
        {"RGB(255 255 255)", "#ffffff", true},
        {"rgb( 1e2, +2, .5e1 )", "#640205", true},
        {"rgba(0, 0, 0, 0.5)", "#000000", false},
        {"rgba(0,0,0,.5)", "#000000", false},
        {"rgb(0 0 0 / 50%)", "#000000", false},
        {"rgba(0, 0, 0, 1)", "#000000", true},
        {"rgba(0, 0, 0, 100%)", "#000000", true},
        {"rgba(0, 0, 0, 2)", "#000000", true},
        {"rgba(0, 0, 0, none)", "#000000", true}, // an unreadable alpha leaves it solid
        {"rgb(0, 0, 0, 0.2, 7)", "#000000", false},
        {"rgb(0, 0)", std::nullopt, true},
        {"rgb(0, 0, x)", std::nullopt, true},
        {"rgb(0, 0, 0x10)", std::nullopt, true},
        {"rgb(0, 0, inf)", std::nullopt, true},
        {"rgb(0, 0, nan)", std::nullopt, true},
        {"rgb(0, 0, +-1)", std::nullopt, true},
        {"rgb(0, 0, 1,5)", "#000001", true},              // four pieces: the comma is no decimal mark
        {"rgb(1e30%, 0, 0)", std::nullopt, true},          // beyond a 64-bit channel
        {"rgb(1e400, 0, 0)", std::nullopt, true},
        {"rgb(0, 0, 0deg)", "#000000", true},
        // hsl
        {"hsl(120, 100%, 50%)", "#00ff00", true},
        {"hsl(120deg 100% 50%)", "#00ff00", true},
        {"hsl(-240, 100%, 50%)", "#00ff00", true},
        {"hsl(480, 100%, 50%)", "#00ff00", true},
        {"hsl(50%, 100%, 50%)", "#00ffff", true}, // 50% of the hue is 180 degrees
        {"hsl(0, 200%, 150%)", "#ffffff", true},   // saturation and lightness lowered to 1
        {"hsl(0, 100%, 25%)", "#800000", true},
        {"hsl(0, 0%, -10%)", "#000000", true},
        {"HSLA(240, 100%, 50%, 0.3)", "#0000ff", false},
        {"hsla(240 100% 50% / 1)", "#0000ff", true},
        {"hsl(0.5turn, 100%, 50%)", std::nullopt, true},
        {"hsl(1rad, 100%, 50%)", std::nullopt, true},
        {"hsl(1e308%, 100%, 50%)", std::nullopt, true},
    };
    for (const auto& c : casi) {
        auto r = leggi(c.notazione);
        if (!c.colore) {
            EXPECT_FALSE(r.has_value()) << c.notazione << " -> " << (r ? r->first : "");
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.notazione;
        EXPECT_EQ(r->first, *c.colore) << c.notazione;
        EXPECT_EQ(r->second, c.solido) << c.notazione;
    }
}

TEST(Colori, SchemaColoreDoveNonCombacia) {
    // Seven digits, a trailing letter, "_" or "-", and a name run into another word are not
    // colours at all.
    for (const char* t : {"#abcdefa", "#abcx", "#abc_1", "#abc-1", "#abcde", "xrgb(1,2,3)", "rgb 1,2,3"})
        EXPECT_TRUE(Marchio::coloriIn(t).empty()) << t;
}

TEST(Colori, ColoriIn) {
    EXPECT_EQ(Marchio::coloriIn("a { color: #fff; border: 1px solid #FFF; box-shadow: 0 0 rgba(0,0,0,.2) }"),
              (std::vector<std::string>{"#ffffff", "#ffffff", "#000000"}));
    EXPECT_EQ(Marchio::coloriIn("rgb(0 0 x) #123456 hsl(0,\n100%, 50%)"), (std::vector<std::string>{"#123456"}));
    EXPECT_EQ(Marchio::coloriIn("rgb(\n  10, 20, 30)"), (std::vector<std::string>{"#0a141e"}));
}

TEST(Colori, ColoreSolido) {
    struct Caso {
        const char* valore;
        std::optional<std::string> atteso;
    } casi[] = {
        {"#FFF !important", "#ffffff"},
        {"White", "#ffffff"},
        {" black ", "#000000"},
        {"red", std::nullopt},
        {"1px solid #fff", std::nullopt},
        {"rgba(0,0,0,.5)", std::nullopt},
        {"#fff #000", std::nullopt},
        {"#abcd", std::nullopt},
        {"RGB(0, 128, 255)", "#0080ff"},
        {"hsl(120 100% 50% / 1)", "#00ff00"},
        {"#fff url(bg.png)", std::nullopt},
        {"var(--x)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::coloreSolido(c.valore), c.atteso) << c.valore;
}

TEST(Colori, CanaliELuminanza) {
    EXPECT_EQ(Marchio::rgb("#ff8001"), (std::array<double, 3>{255, 128, 1}));
    EXPECT_EQ(Marchio::rgb("#fff"), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(Marchio::rgb("#zz8001"), (std::array<double, 3>{0, 128, 1}));
    EXPECT_DOUBLE_EQ(Marchio::luminanza("#ffffff"), 1.0);
    EXPECT_DOUBLE_EQ(Marchio::luminanza("#000000"), 0.0);
    EXPECT_DOUBLE_EQ(Marchio::luminanza("non un colore"), 0.0);
}

TEST(Colori, ContrastoDiCoppieNote) {
    struct Caso {
        const char *a, *b;
        double rapporto;
    } casi[] = {
        {"#000000", "#ffffff", 21.0},
        {"#ffffff", "#000000", 21.0},
        {"#777777", "#ffffff", 4.478},
        {"#767676", "#ffffff", 4.542},
        {"#aaaaaa", "#ffffff", 2.323},
        {"#959595", "#ffffff", 2.995},
        {"#ff0000", "#ffffff", 3.998},
        {"#0000ff", "#ffffff", 8.592},
        {"#336699", "#336699", 1.0},
    };
    for (const auto& c : casi) {
        EXPECT_NEAR(Marchio::contrasto(c.a, c.b), c.rapporto, 0.0005) << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(Marchio::contrasto(c.a, c.b), Marchio::contrasto(c.b, c.a));
    }
}

TEST(Colori, LabEDistanza) {
    auto bianco = Marchio::lab("#ffffff");
    EXPECT_NEAR(bianco[0], 100, 1e-3);
    EXPECT_NEAR(bianco[1], 0, 0.02);
    EXPECT_NEAR(bianco[2], 0, 0.02);
    auto rosso = Marchio::lab("#ff0000");
    EXPECT_NEAR(rosso[0], 53.233, 1e-3);
    EXPECT_NEAR(rosso[1], 80.109, 1e-3);
    EXPECT_NEAR(rosso[2], 67.220, 1e-3);
    EXPECT_EQ(Marchio::distanza("#336699", "#336699"), 0);
    EXPECT_NEAR(Marchio::distanza("#000000", "#ffffff"), 100, 1e-3);
}

TEST(Colori, VicinoSottoLaSoglia) {
    // Differences from #336699: #2b5298 15.99995, #307593 16.00017.
    EXPECT_LT(Marchio::distanza("#336699", "#2b5298"), 16);
    EXPECT_GT(Marchio::distanza("#336699", "#307593"), 16);
    struct Caso {
        const char* colore;
        std::vector<std::string> marchio;
        std::optional<std::string> atteso;
    } casi[] = {
        {"#336699", {"#2b5298"}, "#2b5298"},
        {"#336699", {"#307593"}, std::nullopt},
        {"#336699", {"#307593", "#2b5298"}, "#2b5298"},
        {"#336699", {"#336699"}, std::nullopt},              // never its own nearest
        {"#336699", {"#336699", "#2b5298"}, "#2b5298"},
        {"#336699", {"#336690", "#336698"}, "#336698"},      // the nearer of two
        {"#808080", {"#7F7F7F", "#7f7f7f"}, "#7F7F7F"},      // equal differences: first listed
        {"#808080", {"#7f7f7f", "#7F7F7F"}, "#7f7f7f"},
        {"#000000", {"#ffffff"}, std::nullopt},
        {"#000000", {}, std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::vicino(c.colore, c.marchio), c.atteso) << c.colore;
}

TEST(Colori, Neutri) {
    EXPECT_TRUE(Marchio::neutro("#000000"));
    EXPECT_TRUE(Marchio::neutro("#ffffff"));
    for (const char* c : {"#fefefe", "#010101", "#FFFFFF", "#fff", "white", "#808080"})
        EXPECT_FALSE(Marchio::neutro(c)) << c;
}

TEST(Colori, Hsl) {
    EXPECT_EQ(Marchio::hsl(0, 1, 0.5), "#ff0000");
    EXPECT_EQ(Marchio::hsl(360, 1, 0.5), "#ff0000");
    EXPECT_EQ(Marchio::hsl(-120, 1, 0.5), "#0000ff");
    EXPECT_EQ(Marchio::hsl(0, 0, 0.5), "#808080"); // 127.5 rounds away from zero
    EXPECT_EQ(Marchio::hsl(0, -1e300, 0.5), "#00ffff");
}

TEST(Colori, Tutte) {
    EXPECT_EQ(Marchio::tutte("(a)|(b)", "b"), (std::vector<std::vector<std::string>>{{"b", "", "b"}}));
    EXPECT_EQ(Marchio::tutte("A", "aXa"), (std::vector<std::vector<std::string>>{{"a"}, {"a"}}));
    EXPECT_EQ(Marchio::tutte("A", "aXa", Testo::Regex::nessuna).size(), 0u);
    EXPECT_TRUE(Marchio::tutte("(", "(((").empty());
}
