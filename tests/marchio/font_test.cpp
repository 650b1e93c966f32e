/*
 * Checks the steps that turn a raw font value into something comparable: taking the first family
 * of a CSS list, cleaning a name for display, reducing it to a key shared by its styles, and
 * deciding whether it is a usable font at all. Each test runs a table of inputs through one
 * function and prints the input when a row fails.
 */
#include "marchio/font.h"

#include <gtest/gtest.h>

using namespace velmora;

// Commas inside var() do not split the list, so a reference keeps its fallback, and an unclosed
// one comes back as it is. An empty first entry gives an empty string; the search does not move on
// to Arial.
TEST(Font, PrimoCarattere) {
    struct Caso {
        const char *valore, *atteso;
    } casi[] = {
        {"'Open Sans', Arial, sans-serif", "Open Sans"},
        {"\"Inter\" !important", "Inter"},
        {" Roboto ", "Roboto"},
        {"var(--font-main), sans-serif", "var(--font-main)"},
        {"var(--font-main) !important", "var(--font-main)"},
        {"var(--a, 'x')", "var(--a, 'x')"},
        {"var(--senza-fine", "var(--senza-fine"},
        {"", ""},
        {",Arial", ""},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::primoCarattere(c.valore), c.atteso) << c.valore;
}

// The subset tag goes first and the style suffix after it: "ABCDEF+Arial-BoldMT" becomes
// "Arial-BoldMT", then "Arial".
TEST(Font, NomeCarattere) {
    struct Caso {
        const char *nome, *atteso;
    } casi[] = {
        {"&quot;Open Sans&quot;", "Open Sans"},
        {"ABCDEF+Arial-BoldMT", "Arial"},
        {"OpenSans-Bold", "OpenSans"},
        {"MS-Mincho", "MS-Mincho"},         // two characters before "-"
        {"Open Sans-Bold", "Open Sans-Bold"}, // a space keeps it whole
        {"\u2018Inter\u2019", "Inter"},
        {"`Lato`", "Lato"},
        {"Fish &amp; Chips", "Fish & Chips"},
        {"Menlo-Regular", "Menlo"},
        {"abcdef+Inter", "abcdef+Inter"},   // the subset tag is in capitals
        {"ABCDEF+Inter-Bold", "Inter"},
        {"Ünïcø-Bold", "Ünïcø"},
        {"\tInter\u00a0", "Inter"},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::nomeCarattere(c.nome), c.atteso) << c.nome;
}

// Keys drop case, spaces and hyphens, then lose style words from the end one after another:
// "robotocondensedbold", "robotocondensed", "roboto". A name that is itself a style word, such as
// "Light", survives.
TEST(Font, ChiaviDiUnoStessoCarattere) {
    struct Caso {
        const char *nome, *chiave;
    } casi[] = {
        {"Inter-Bold", "inter"},
        {"Inter", "inter"},
        {"Helvetica-Bold", "helvetica"},
        {"ABCDEF+Helvetica-Bold", "helvetica"},
        {"helvetica", "helvetica"},
        {"Roboto Condensed Bold", "roboto"},
        {"TimesNewRomanPSMT", "timesnewroman"},
        {"Arial Black", "arial"},
        {"Light", "light"},
        {"Open Sans SemiBold", "opensans"},
        {"Open Sans SemiBold Italic", "opensanssemi"}, // "bolditalic" is tried before "semibolditalic"
        {"Playfair Display, serif", "playfairdisplay"},
        {"MS-Mincho", "msmincho"},        // too short before "-": not cut
        {"Source Sans 3", "sourcesans3"},
        {"Boldbold", "bold"},             // stripping stops at three characters
        {"Café", "café"},
        {"Cafe\u0301", "café"},           // canonically equal spellings, one key
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::chiave(c.nome), c.chiave) << c.nome;
    EXPECT_EQ(Marchio::chiave("Inter-Bold"), Marchio::chiave("Inter"));
    // "Tight" is not stripped as a style, so the two families keep separate keys.
    EXPECT_NE(Marchio::chiave("Inter Tight"), Marchio::chiave("Inter"));
}

TEST(Font, Valido) {
    // Sixty and sixty-one characters pin both sides of the length limit, which is inclusive.
    std::string sessanta(60, 'a'), sessantuno(61, 'a');
    struct Caso {
        std::string nome;
        bool valido;
    } casi[] = {
        {"Inter", true},
        {"sans-serif", false},
        {"Inherit", false},
        {"-apple-system", false},
        {"BlinkMacSystemFont", false},
        {"A", false},     // its key has one character
        {"Ab", true},
        {"+mn-lt", false},
        {"var(--font)", false},
        {"", false},
        {"---", false},
        {sessanta, true},
        {sessantuno, false},
        {std::string(30, 'a') + std::string(30, 'e') + "\u0301", true}, // 60 characters, 61 code points
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::valido(c.nome), c.valido) << c.nome;
}

// A generic family never becomes a font, also where the display name would cut it at "-".
TEST(Font, CarattereRifiutaIGenericiPrimaDelNome) {
    // The optional tells a refused name from a cleaned one. Quotes alone do not cause a refusal.
    struct Caso {
        const char* nome;
        std::optional<std::string> atteso;
    } casi[] = {
        {"sans-serif", std::nullopt}, {"System-UI", std::nullopt}, {" serif ", std::nullopt},
        {"OpenSans-Bold", "OpenSans"}, {"'Inter'", "Inter"},         {"var(--x)", std::nullopt},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::carattere(c.nome), c.atteso) << c.nome;
}
