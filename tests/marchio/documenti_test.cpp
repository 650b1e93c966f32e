/*
 * Pins down which colours, text and background pairs, and font names Marchio reads from office
 * packages, and in what order. The synthetic tests write a few XML members into a zip in a
 * temporary folder, read it back through leggiOffice and compare the resulting LettoMarchio;
 * others read real templates or call the theme and IDML helpers directly. Lists are compared
 * element by element, so order and repeats are part of the expectation unless a test first removes
 * duplicates or sorts. Many members and attributes are decoys whose values must not turn up in the
 * result.
 */
#include "marchio/documenti_office.h"
#include "marchio/idml.h"
#include "marchio/zip_prova.h"
#include "support/prove.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace velmora;
using prove::CartellaTemporanea;
using prove::Membri;
using prove::scriviZip;

namespace {

using Lista = std::vector<std::string>;
using Coppie = std::vector<std::vector<std::string>>;

// The extension serves twice, as the file's suffix and as the argument that selects the reader.
// The check is an EXPECT because the ASSERT macros need a function that returns void; after a
// failed read the caller still gets a result and its own checks run too.
LettoMarchio leggi(const CartellaTemporanea& c, const std::string& estensione, const Membri& membri) {
    std::string percorso = c / ("doc." + estensione);
    scriviZip(percorso, membri);
    LettoMarchio letto;
    EXPECT_TRUE(Marchio::leggiOffice(percorso, estensione, letto)) << estensione;
    return letto;
}

// A Word run's properties.
std::string run(const std::string& proprieta) {
    // Properties go in unescaped and share one w:rPr, since a colour and a shading form a pair
    // when they belong to the same run.
    return "<w:r><w:rPr>" + proprieta + "</w:rPr><w:t>testo</w:t></w:r>";
}

// Keeps the first occurrence of each value, so the result still shows reading order, which sorting
// would lose. The parameter is a copy, so moving strings out of it leaves the caller's list
// intact.
Lista senzaRipetizioni(Lista l) {
    Lista r;
    for (auto& s : l)
        if (std::find(r.begin(), r.end(), s) == r.end()) r.push_back(std::move(s));
    return r;
}

} // namespace

TEST(Word, ColoriCaratteriTemaECoppie) {
    CartellaTemporanea c;
    // w:sz counts half points: 28 is 14 points, which is large when bold, 27 is 13.5 points and
    // stays small, and 36 is 18 points, large without bold.
    std::string documento =
        "<w:document><w:body><w:p>" +
        run(R"(<w:b/><w:color w:val="1F3A5F"/><w:shd w:val="clear" w:fill="FFFFFF"/><w:sz w:val="28"/>)") +
        run(R"(<w:b/><w:color w:val="1F3A5F"/><w:shd w:val="clear" w:fill="FFFFFF"/><w:sz w:val="27"/>)") +
        // Without a size, 11 points: small even in bold.
        run(R"(<w:b w:val="1"/><w:color w:val="1F3A5F"/><w:shd w:val="clear" w:fill="FFFFFF"/>)") +
        run(R"(<w:color w:val="777777"/><w:shd w:val="clear" w:fill="EEEEEE"/><w:sz w:val="36"/>)") +
        // No shading, no pair; "auto" is no colour.
        run(R"(<w:color w:val="222222"/><w:sz w:val="48"/>)") + run(R"(<w:color w:val="auto"/>)") +
        run(R"(<w:rFonts w:ascii="Georgia" w:hAnsi="Georgia"/><w:rFonts w:asciiTheme="minorHAnsi"/>)") +
        R"(<a:srgbClr val="00AA00"/>)" + "</w:p></w:body></w:document>";
    // The spaces before the minor font's a:latin check that the reader accepts whitespace between
    // the two tags.
    std::string tema = R"(<a:theme><a:themeElements><a:clrScheme name="Office">
        <a:dk2><a:srgbClr val="44546A"/></a:dk2><a:accent1><a:srgbClr val="4472C4"/></a:accent1></a:clrScheme>
        <a:fontScheme><a:majorFont><a:latin typeface="Calibri Light"/></a:majorFont>
        <a:minorFont>  <a:latin typeface="Calibri"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>)";
    // The header and the footer are read, with or without a number in the name. The content types
    // and the glossary document carry colours of their own that must stay out of the result.
    auto letto = leggi(c, "docx",
                       {{"[Content_Types].xml", R"(<w:color w:val="010101"/>)"},
                        {"word/document.xml", documento},
                        {"word/header1.xml", R"(<w:color w:val="0000AA"/>)"},
                        {"word/footer.xml", R"(<w:shd w:fill="AA0000"/>)"},
                        {"word/glossary/document.xml", R"(<w:color w:val="123456"/>)"},
                        {"word/theme/theme1.xml", tema}});

    // The last field is the contrast ratio to reach, 3 for large text and 4.5 for the rest. Seven
    // runs give four pairs, and the two equal ones both stay. The header's colour and the footer's
    // fill form no pair across members.
    EXPECT_EQ(letto.coppie, (Coppie{{"#1f3a5f", "#ffffff", "3"},
                                    {"#1f3a5f", "#ffffff", "4.5"},
                                    {"#1f3a5f", "#ffffff", "4.5"},
                                    {"#777777", "#eeeeee", "3"}}));
    // Run colours of every member, then fills, then drawing colours; never the theme's.
    EXPECT_EQ(letto.colori, (Lista{"#1f3a5f", "#1f3a5f", "#1f3a5f", "#777777", "#222222", "#0000aa",
                                   "#ffffff", "#ffffff", "#ffffff", "#eeeeee", "#aa0000", "#00aa00"}));
    // Georgia stands in two attributes of one element but counts once, and the asciiTheme
    // reference adds no name. The theme's major and minor fonts follow those of the runs.
    EXPECT_EQ(letto.caratteri, (Lista{"Georgia", "Calibri Light", "Calibri"}));
    // A Word theme supplies font names but marks nothing as principal.
    EXPECT_EQ(letto.principali, Brand{});
}

TEST(Word, ModelloVero) {
    // The default template that python-docx ships: styles only, no run with shading.
    LettoMarchio letto;
    // An ASSERT, so that a failed read ends the test before front() is called on a list that may
    // be empty.
    ASSERT_TRUE(Marchio::leggiOffice(VELMORA_FIXTURES "/marchio/python-docx-default.docx", "docx", letto));
    // Repeats are kept: 729 readings come down to 70 different colours.
    EXPECT_EQ(letto.colori.size(), 729u);
    EXPECT_EQ(senzaRipetizioni(letto.colori).size(), 70u);
    EXPECT_EQ(letto.colori.front(), "#365f91");
    EXPECT_EQ(letto.caratteri, (Lista{"Courier", "Courier", "Calibri", "Cambria"}));
    EXPECT_TRUE(letto.coppie.empty());
    EXPECT_EQ(letto.principali, Brand{});
}

TEST(PowerPoint, TemaPrincipaleEDiapositive) {
    CartellaTemporanea c;
    // Colours given as a:sysClr (dk1, lt1, accent4) are skipped even though lastClr holds a value,
    // and so is the second scheme, "Altro". The minor font is a reference to the theme, not a
    // name.
    std::string tema = R"(<a:theme><a:themeElements><a:clrScheme name="Office">
        <a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>
        <a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>
        <a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2>
          <a:srgbClr val="ED7D31"/></a:accent2><a:accent3><a:srgbClr val="A5A5A5"/></a:accent3>
        <a:accent4><a:sysClr val="x" lastClr="111111"/></a:accent4></a:clrScheme>
        <a:clrScheme name="Altro"><a:accent1><a:srgbClr val="ABCDEF"/></a:accent1></a:clrScheme>
        <a:fontScheme><a:majorFont><a:latin typeface="Calibri Light"/></a:majorFont>
        <a:minorFont><a:latin typeface="+mn-lt"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>)";
    // The theme is written last on purpose: its colours must still come first in the result. The
    // relationships file and the notes slide hold colours that must not be read.
    auto letto = leggi(c, "pptx",
                       {{"ppt/slides/slide1.xml",
                         R"(<a:srgbClr val="FF0000"/><a:latin typeface="+mn-lt"/><a:ea typeface="Inter"/>)"},
                        {"ppt/slides/_rels/slide1.xml.rels", R"(<a:srgbClr val="00FF00"/>)"},
                        {"ppt/slideLayouts/slideLayout2.xml", R"(<a:srgbClr val="0000FF"/>)"},
                        {"ppt/notesSlides/notesSlide1.xml", R"(<a:srgbClr val="123456"/>)"},
                        {"ppt/theme/theme1.xml", tema}});

    EXPECT_EQ(letto.colori,
              (Lista{"#44546a", "#e7e6e6", "#4472c4", "#ed7d31", "#a5a5a5", "#ff0000", "#0000ff"}));
    // Of the five theme colours read, accent1 and accent2 alone become principal; dk2, lt2 and
    // accent3 stay in the general list.
    EXPECT_EQ(letto.principali.colori, (Lista{"#4472c4", "#ed7d31"}));
    // Inter comes from a:ea, so the East Asian typeface counts as well as the Latin one. Both
    // "+mn-lt" references are dropped.
    EXPECT_EQ(letto.caratteri, (Lista{"Calibri Light", "Inter"}));
    EXPECT_EQ(letto.principali.caratteri, Lista{"Calibri Light"});
    EXPECT_TRUE(letto.coppie.empty());
}

TEST(PowerPoint, TemaSenzaPrincipali) {
    LettoMarchio letto;
    // Calls the theme reader directly with its last argument false: colours and fonts are still
    // collected, but principali stays empty. The fragment also shows that the a:theme and
    // a:themeElements wrappers are not needed.
    Marchio::leggiTema(R"(<a:clrScheme><a:accent1><a:srgbClr val="4472C4"/></a:accent1></a:clrScheme>
                          <a:majorFont><a:latin typeface="Aptos"/></a:majorFont>)",
                       letto, false);
    EXPECT_EQ(letto.colori, Lista{"#4472c4"});
    EXPECT_EQ(letto.caratteri, Lista{"Aptos"});
    EXPECT_EQ(letto.principali, Brand{});
}

TEST(Excel, FoglioDegliStili) {
    CartellaTemporanea c;
    // Excel colours have eight digits with alpha first, so "80FFC000" loses its "80" and becomes
    // #ffc000. The background colour of the pattern, the generic family "serif" and the colour in
    // the worksheet must all be absent.
    auto letto = leggi(
        c, "xlsx",
        {{"xl/styles.xml", R"(<fonts><font><sz val="11"/><color rgb="FF1F3A5F"/><name val="Aptos"/></font>
                          <font><b/><name val="serif"/></font></fonts>
                          <fills><fill><patternFill><fgColor rgb="80FFC000"/><bgColor rgb="FFFFFF"/></patternFill></fill></fills>)"},
         {"xl/worksheets/sheet1.xml", R"(<color rgb="FF123456"/>)"}});
    EXPECT_EQ(letto.colori, (Lista{"#1f3a5f", "#ffc000"}));
    EXPECT_EQ(letto.caratteri, Lista{"Aptos"});
}

TEST(OpenDocument, ColoriFacceECoppie) {
    CartellaTemporanea c;
    // The family name is wrapped in escaped apostrophes, which have to be decoded and stripped
    // before it can match the plain "Liberation Sans".
    std::string stili = R"(<office:font-face-decls>
        <style:font-face style:name="Liberation Sans" svg:font-family="&apos;Liberation Sans&apos;" style:font-pitch="variable"/>
        </office:font-face-decls>
        <style:text-properties fo:color="#333333" fo:font-size="14pt" fo:font-weight="bold" fo:background-color="#ffffff"/>
        <style:text-properties fo:color="#333333" fo:font-size="14pt" fo:font-weight="700" fo:background-color="#ffffff"/>
        <style:text-properties fo:color="#333333" fo:font-weight="bold" fo:background-color="#ffffff"/>
        <style:text-properties fo:color="#333333" fo:font-size="120%" fo:background-color="#ffffff"/>
        <style:text-properties fo:color="#333333" fo:font-size="18pt" fo:background-color="#ffffff" style:font-name="Liberation Sans"/>
        <style:text-properties fo:color="#AABBCC" style:font-name="Inter"/>)";
    auto letto =
        leggi(c, "odt",
              {{"content.xml", R"(<draw:frame draw:fill-color="#00FF00" svg:stroke-color="#0000ff"/>)"},
               {"styles.xml", stili},
               {"meta.xml", R"(fo:color="#123456")"}});

    // Sizes here are in points: 14pt with "bold" and 18pt without it need 3. Weight "700" does not
    // count as bold, and a missing size or a percentage is not taken as large, so these need 4.5.
    // The sixth style has no background and gives no pair.
    EXPECT_EQ(letto.coppie, (Coppie{{"#333333", "#ffffff", "3"},
                                    {"#333333", "#ffffff", "4.5"},
                                    {"#333333", "#ffffff", "4.5"},
                                    {"#333333", "#ffffff", "4.5"},
                                    {"#333333", "#ffffff", "3"}}));
    EXPECT_EQ(letto.caratteri, (Lista{"Liberation Sans", "Inter"}));
    // Content comes before styles. White precedes #aabbcc, so text and background colours are
    // taken together in document order, not in separate passes as for Word.
    EXPECT_EQ(senzaRipetizioni(letto.colori), (Lista{"#00ff00", "#0000ff", "#333333", "#ffffff", "#aabbcc"}));
}

TEST(OpenDocument, ModelliVeri) {
    // Templates that LibreOffice ships: a presentation and a letter.
    LettoMarchio presentazione;
    ASSERT_TRUE(
        Marchio::leggiOffice(VELMORA_FIXTURES "/marchio/libreoffice-Pencil.otp", "otp", presentazione));
    EXPECT_EQ(presentazione.coppie, (Coppie{{"#663300", "#ffffff", "3"}, {"#ff8000", "#ffffff", "3"}}));
    EXPECT_EQ(presentazione.colori.size(), 67u);
    auto colori = senzaRipetizioni(presentazione.colori);
    // Sorted because the test fixes which colours occur, not the order in which they are met.
    std::sort(colori.begin(), colori.end());
    EXPECT_EQ(colori,
              (Lista{"#000000", "#127622", "#3465a4", "#355269", "#663300", "#729fcf", "#7c4d26", "#b47804",
                     "#c9211e", "#cccccc", "#eeeeee", "#ff6600", "#ff8000", "#ffdbb6", "#ffffff"}));
    EXPECT_EQ(senzaRipetizioni(presentazione.caratteri), (Lista{"Liberation Sans", "Noto Sans"}));
    EXPECT_EQ(presentazione.caratteri.size(), 15u);

    // A fresh result, so that nothing read from the presentation can end up in the letter's lists.
    LettoMarchio lettera;
    ASSERT_TRUE(Marchio::leggiOffice(
        VELMORA_FIXTURES "/marchio/libreoffice-Modern_business_letter_sans_serif.ott", "ott", lettera));
    EXPECT_EQ(lettera.caratteri, (Lista{"Noto Sans", "Noto Sans"}));
    auto coloriLettera = senzaRipetizioni(lettera.colori);
    std::sort(coloriLettera.begin(), coloriLettera.end());
    EXPECT_EQ(coloriLettera, (Lista{"#000000", "#008080", "#3465a4", "#729fcf", "#83caff", "#ffffff"}));
    EXPECT_TRUE(lettera.coppie.empty());
}

TEST(IDML, Campioni) {
    struct Caso {
        // A null atteso means that the sample must give no colour at all.
        const char *spazio, *valore, *atteso;
    } casi[] = {
        {"CMYK", "100 50 0 0", "#0080ff"},
        {"RGB", "12.5 99.5 200", "#0d64c8"},
        {"RGB", " 255   0 0 ", "#ff0000"},
        {"CMYK", "150 0 -20 0", "#00ffff"}, // clamped: over 100 % gives 0, below 0 gives 255
        {"CMYK", "0 0 0 100", "#000000"},
        {"RGB", "1 2 x 3", "#010203"}, // a piece that does not read is dropped
        {"LAB", "50 0 0", nullptr},
        {"RGB", "1 2", nullptr},
        {"CMYK", "1e400 0 0 0", nullptr}, // not a finite number: dropped, three left
        {"RGB", "1e300 0 0", nullptr},    // no usable size
        {"rgb", "1 2 3", nullptr},
    };
    for (const auto& caso : casi) {
        auto c = Marchio::coloreIDML(caso.spazio, caso.valore);
        // The null test has to come first, since building a std::string from a null pointer is
        // undefined.
        if (caso.atteso)
            EXPECT_EQ(c, std::optional<std::string>(caso.atteso)) << caso.spazio << " " << caso.valore;
        else
            EXPECT_EQ(c, std::nullopt) << caso.spazio << " " << caso.valore;
    }

    CartellaTemporanea c;
    // Swatches named by their CMYK recipe, "Black" and "Paper" are left out, while one without a
    // name is kept. Swatch "e" checks that neither attribute order nor a missing "/" matters. The
    // Font nested in a family and the colour in the story must not be read.
    auto letto = leggi(
        c, "idml",
        {{"Resources/Graphic.xml", R"(<idPkg:Graphic>
                           <Color Self="a" Model="Process" Space="CMYK" ColorValue="0 100 0 0" Name="C=0 M=100 Y=0 K=0"/>
                           <Color Self="b" Space="CMYK" ColorValue="0 0 0 100" Name="Black"/>
                           <Color Self="c" Space="CMYK" ColorValue="0 0 0 0" Name="Paper"/>
                           <Color Self="d" Space="CMYK" ColorValue="100 50 0 0" Name="Brand Blue"/>
                           <Color Self="e" Name="Verde" Space="RGB" ColorValue="12.5 99.5 200">
                           <Color Self="f" Name="Lab" Space="LAB" ColorValue="50 10 10"/>
                           <Color Self="g" Space="RGB" ColorValue="255 0 0"/>
                           <Color Self="h" Name="Senza valore" Space="RGB"/>
                           </idPkg:Graphic>)"},
         {"Resources/Fonts.xml", R"(<FontFamily Self="di1" Name="Minion Pro"><Font Name="x"/></FontFamily>
                                                   <FontFamily Self="di2" Name="serif"/>)"},
         {"Stories/Story_u1.xml", R"(<Color Space="RGB" ColorValue="1 1 1" Name="Altrove"/>)"}});
    EXPECT_EQ(letto.colori, (Lista{"#0080ff", "#0d64c8", "#ff0000"}));
    EXPECT_EQ(letto.caratteri, Lista{"Minion Pro"});
}

TEST(Pacchetti, EstensioneSconosciutaSoloElencata) {
    CartellaTemporanea c;
    // The member would give a colour under "docx". With an extension that has no reader the call
    // still succeeds, as leggi expects, but the result stays empty.
    auto letto = leggi(c, "zip", {{"word/document.xml", R"(<w:color w:val="1F3A5F"/>)"}});
    EXPECT_EQ(letto, LettoMarchio{});
}
