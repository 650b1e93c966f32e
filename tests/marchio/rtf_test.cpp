#include "marchio/rtf.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {
using Lista = std::vector<std::string>;
}

TEST(RTF, TabellaDeiColori) {
    struct Caso {
        const char* testo;
        Lista colori;
    } casi[] = {
        // An empty first entry (the default colour) gives nothing; channels are clamped.
        {R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue300;}})", {"#ff0000", "#0080ff"}},
        // Only up to the table's first "}".
        {R"({\colortbl;\red1\green2\blue3;}\red255\green255\blue255)", {"#010203"}},
        // Only the first table; a number too long for an integer counts as 0.
        {R"({\colortbl\red99999999999999999999\green9\blue0;}{\colortbl\red1\green1\blue1;})", {"#000900"}},
        {R"({\COLORTBL;\red255\green0\blue0;})", {}},
        {R"(\red255\green0\blue0)", {}},
    };
    for (const auto& caso : casi) {
        LettoMarchio letto;
        Marchio::leggiRTF(caso.testo, letto);
        EXPECT_EQ(letto.colori, caso.colori) << caso.testo;
        EXPECT_TRUE(letto.caratteri.empty());
    }
}

TEST(RTF, TabellaDeiCaratteri) {
    struct Caso {
        const char* testo;
        Lista caratteri;
    } casi[] = {
        {R"({\rtf1\ansi{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fnil\fcharset0 Menlo-Regular;}
            {\colortbl;\red0\green0\blue0;}\f0 testo;})",
         {"Helvetica", "Menlo-Regular"}},
        // Fonts in groups of their own; the walk ends at the brace that closes the table.
        {R"({\fonttbl{\f0\froman\fprq2 Times New Roman;}{\f1\fswiss Arial ;}}\f2 Fuori;)",
         {"Times New Roman", "Arial"}},
        // An alternative name in a nested group: that entry gives nothing.
        {R"({\fonttbl{\f0\froman{\*\falt Times} Tms Rmn;}{\f1 Georgia;}})", {"Georgia"}},
        // Generic and too-short names do not count.
        {R"({\fonttbl\f0 serif;\f1 A;\f2 Symbol;\f3 Inter;})", {"Inter"}},
        // A table never closed runs to the end of the text.
        {R"({\fonttbl\f0 Lato;)", {"Lato"}},
        {R"({\f0 Lato;})", {}},
    };
    for (const auto& caso : casi) {
        LettoMarchio letto;
        Marchio::leggiRTF(caso.testo, letto);
        EXPECT_EQ(letto.caratteri, caso.caratteri) << caso.testo;
    }
}

TEST(RTF, TabellaDeiCaratteriSenzaFineNonBlocca) {
    // Long runs with no ";" to end the name: read in linear time (trying every split of the
    // blanks took minutes here), and the next entry still counts.
    for (const std::string& corsa :
         {std::string(200'000, ' '), std::string(200'000, ' ') + "nome senza fine", [] {
              std::string s;
              for (int i = 0; i < 200'000; ++i)
                  s += "\\b";
              return s;
          }()}) {
        LettoMarchio letto;
        Marchio::leggiRTF("{\\fonttbl{\\f0" + corsa + "}{\\f1 Lato;}}", letto);
        EXPECT_EQ(letto.caratteri, Lista{"Lato"});
    }
}
