#include "marchio/documenti_office.h"
#include "marchio/zip_prova.h"
#include "support/prove.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace velmora;
using prove::CartellaTemporanea;

namespace {

using Lista = std::vector<std::string>;
using Coppie = std::vector<std::vector<std::string>>;

Lista distinti(const Lista& l) {
    Lista r = l;
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

} // namespace

TEST(EPUB, FogliUnoPerUnoEPagineInsieme) {
    CartellaTemporanea c;
    std::string libro = c / "libro.epub";
    prove::scriviZip(
        libro, {{"mimetype", "application/epub+zip"},
                {"OEBPS/content.opf", R"(<item color="#010101"/>)"},
                {"OEBPS/Styles/main.css",
                 "h1 { color: #112233; background-color: #ffffff; font-family: 'Playfair Display', serif }\n"
                 ":root { --primary: #0A84FF }"},
                {"OEBPS/STYLE.CSS", "p { color: #999999 }"},
                // Names that a command line would read as an option or a pattern ("a[1].css"
                // matches a1.css there): each must read as itself, once.
                {"-dx.css", "a { color: #333333 }"},
                {"a[1].css", "a { color: #444444 }"},
                {"a1.css", "a { color: #555555 }"},
                // A rule left open ends with its own sheet instead of running into the next one.
                {"OEBPS/aperto.css", "b { color: #666666"},
                {"OEBPS/chiuso.css", "i { color: #777777 }"},
                {"OEBPS/Text/cap1.xhtml", R"(<p style="color:#abcdef;background-color:#000000">x</p>)"},
                {"OEBPS/Text/cap2.htm", R"(<table bgcolor="#fedcba"><tr><td>y</td></tr></table>)"},
                {"OEBPS/Text/nota.XHTML", R"(<p style="color:#020202">z</p>)"}});

    LettoMarchio letto;
    ASSERT_TRUE(Marchio::leggiOffice(libro, "epub", letto));
    EXPECT_EQ(letto.colori, (Lista{"#112233", "#ffffff", "#0a84ff", "#333333", "#444444", "#555555",
                                   "#777777", "#abcdef", "#000000", "#fedcba"}));
    EXPECT_EQ(letto.coppie, (Coppie{{"#112233", "#ffffff", "4.5"}, {"#abcdef", "#000000", "4.5"}}));
    EXPECT_EQ(letto.grezzi, Lista{"Playfair Display"});
    EXPECT_EQ(letto.principali.colori, Lista{"#0a84ff"});
    EXPECT_EQ(letto.variabili, (std::map<std::string, Lista>{{"--primary", {"#0A84FF"}}}));
}

TEST(EPUB, LibroVero) {
    // A manual that Debian ships as an e-book: one style sheet and plain pages.
    LettoMarchio letto;
    ASSERT_TRUE(Marchio::leggiOffice(VELMORA_FIXTURES "/marchio/live-manual.en.epub", "epub", letto));
    // "#fffffff" (seven digits) in the sheet is no colour.
    EXPECT_EQ(distinti(letto.colori),
              (Lista{"#000000", "#000077", "#0000aa", "#003399", "#777777", "#880000", "#990000", "#aaaaf9",
                     "#dddddd", "#eeeeee", "#f9f9aa", "#ff0000", "#fff3b6", "#ffffff"}));
    EXPECT_EQ(distinti(letto.grezzi), (Lista{"inconsolata", "verdana"}));
    auto c = letto.coppie;
    EXPECT_NE(std::find(c.begin(), c.end(), Lista{"black", "#ffffff", "4.5"}), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), Lista{"#000000", "#f9f9aa", "4.5"}), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), Lista{"white", "#880000", "4.5"}), c.end());
    EXPECT_TRUE(letto.principali.vuoto());
}
