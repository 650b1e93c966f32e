#include "base/esegui.h"
#include "base/percorsi.h"
#include "marchio/colori.h"
#include "marchio/testi.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const std::string programma = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/marchio_testi";

// The language is fixed once per process, so each language runs in a process of its own.
std::string inLingua(const std::string& lingua, const std::vector<std::string>& argomenti,
                     std::map<std::string, std::string> ambiente = {}) {
    ambiente["VELMORA_LINGUA"] = lingua;
    auto u = Base::esegui(programma, argomenti, {.attesa = 20, .ambiente = ambiente});
    EXPECT_TRUE(u.has_value()) << programma;
    return u ? u->testo : "";
}

} // namespace

TEST(Testi, RigheItalianeEFormeInglesi) {
    struct Caso {
        VoceMarchio voce;
        const char *italiano, *inglese;
    } casi[] = {
        {{.tipo = "colore", .valore = "#ab12cd", .file = {"css/a.css", "b.css", "c.css"}},
         "Colore nuovo fuori dal marchio: #ab12cd (css/a.css)",
         "New off-brand color: #ab12cd (css/a.css)"},
        {{.tipo = "colore", .valore = "#ab12cd", .file = {"css/a.css"}, .vicino = "#ab12ce"},
         "Colore quasi uguale al marchio: #ab12cd invece di #ab12ce (css/a.css)",
         "Color almost the same as the brand: #ab12cd instead of #ab12ce (css/a.css)"},
        {{.tipo = "carattere", .valore = "Inter", .file = {"a.css"}},
         "Carattere nuovo: Inter (a.css)",
         "New font: Inter (a.css)"},
        {{.tipo = "contrasto", .valore = "#aaaaaa|#ffffff", .file = {"index.html"}, .rapporto = 2.3, .serve = 4.5},
         "Testo poco leggibile: #aaaaaa su #ffffff, 2,3:1 (index.html)",
         "Hard-to-read text: #aaaaaa on #ffffff, 2.3:1 (index.html)"},
        // No files: a blank and empty parentheses, kept in English.
        {{.tipo = "colore", .valore = "#ab12cd"},
         "Colore nuovo fuori dal marchio: #ab12cd ()",
         "New off-brand color: #ab12cd ()"},
        {{.tipo = "colore", .valore = "#ab12cd", .vicino = "#ab12ce"},
         "Colore quasi uguale al marchio: #ab12cd invece di #ab12ce ()",
         "Color almost the same as the brand: #ab12cd instead of #ab12ce ()"},
        {{.tipo = "contrasto", .valore = "#aaaaaa|#ffffff", .rapporto = 2.96},
         "Testo poco leggibile: #aaaaaa su #ffffff, 3,0:1 ()",
         "Hard-to-read text: #aaaaaa on #ffffff, 3.0:1 ()"},
        // A missing ratio is 0; any other kind takes the contrast form.
        {{.tipo = "altro", .valore = "#111111|#222222", .file = {"x"}},
         "Testo poco leggibile: #111111 su #222222, 0,0:1 (x)",
         "Hard-to-read text: #111111 on #222222, 0.0:1 (x)"},
        {{.tipo = "contrasto", .valore = "#111111|#333333|#222222", .file = {"x"}, .rapporto = 21},
         "Testo poco leggibile: #111111 su #222222, 21,0:1 (x)",
         "Hard-to-read text: #111111 on #222222, 21.0:1 (x)"},
        // A font name with characters outside ASCII passes through unchanged.
        {{.tipo = "carattere", .valore = "Fraunces Ünï & Co", .file = {"perché.css"}},
         "Carattere nuovo: Fraunces Ünï & Co (perché.css)",
         "New font: Fraunces Ünï & Co (perché.css)"},
    };
    EsitoMarchio esito;
    std::vector<std::string> righe;
    for (const auto& c : casi) {
        esito.voci.push_back(c.voce);
        righe.push_back(c.italiano);
    }
    EXPECT_EQ(Marchio::segnalazioni(esito), righe);
    for (const auto& c : casi) EXPECT_EQ(Marchio::inInglese(c.italiano), c.inglese) << c.italiano;
    EXPECT_TRUE(Marchio::segnalazioni(EsitoMarchio{}).empty());
}

TEST(Testi, RapportoMostrato) {
    // #777 on #fff measures 4.48: cut down to 4.4 in the finding, never shown as 4,5.
    double misurato = Marchio::contrasto("#777777", "#ffffff");
    EXPECT_NEAR(misurato, 4.478, 0.0005);
    double rapporto = Marchio::perDifetto(misurato);
    EXPECT_DOUBLE_EQ(rapporto, 4.4);
    EsitoMarchio esito{.voci = {{.tipo = "contrasto", .valore = "#777777|#ffffff", .file = {"a.css"}, .rapporto = rapporto, .serve = 4.5}}};
    EXPECT_EQ(Marchio::segnalazioni(esito), (std::vector<std::string>{"Testo poco leggibile: #777777 su #ffffff, 4,4:1 (a.css)"}));

    struct Caso {
        double misurato, tagliato;
    } casi[] = {{4.49, 4.4}, {2.96, 2.9}, {3.0, 3.0}, {21.0, 21.0}, {1.0, 1.0}, {4.5, 4.5}};
    for (const auto& c : casi) EXPECT_DOUBLE_EQ(Marchio::perDifetto(c.misurato), c.tagliato) << c.misurato;
}

TEST(Testi, RigheCheNonSonoDelMarchio) {
    for (const char* r : {
             "Testo oltre il limite: titolo.md ha 120 caratteri (massimo 100)",
             "",
             "colore nuovo fuori dal marchio: #ab12cd (a.css)", // the prefixes compare exactly
             "Carattere nuovo:Inter (a.css)",
             "Colore quasi uguale al marchio: #ab12cd invece di #ab12c (a.css)",
             "Colore quasi uguale al marchio: #ab12cd invece di #ab12ce",
             "Testo poco leggibile: #aaaaaa su #ffffff, 2.3:1 (a.css)",
             "Testo poco leggibile: #aaa su #ffffff, 2,3:1 (a.css)",
             "Testo poco leggibile: #aaaaaa su #ffffff, 2,3:1",
         })
        EXPECT_EQ(Marchio::inInglese(r), std::nullopt) << r;
    // The two patterns ignore case.
    EXPECT_EQ(Marchio::inInglese("TESTO POCO LEGGIBILE: #AAAAAA SU #FFFFFF, 2,3:1 (A.CSS)"),
              "Hard-to-read text: #AAAAAA on #FFFFFF, 2.3:1 (A.CSS)");
}

TEST(Testi, NumeroNellaLinguaDellInterfaccia) {
    // Each output line: numero() of the argument, then the contrast line with that ratio,
    // which keeps its decimal comma in English too.
    EXPECT_EQ(inLingua("it", {"21", "4.5", "3", "4.44", "0.05"}),
              ".\n"
              "21,0\tTesto poco leggibile: #777777 su #ffffff, 21,0:1 (a.css)\n"
              "4,5\tTesto poco leggibile: #777777 su #ffffff, 4,5:1 (a.css)\n"
              "3,0\tTesto poco leggibile: #777777 su #ffffff, 3,0:1 (a.css)\n"
              "4,4\tTesto poco leggibile: #777777 su #ffffff, 4,4:1 (a.css)\n"
              "0,1\tTesto poco leggibile: #777777 su #ffffff, 0,1:1 (a.css)\n");
    EXPECT_EQ(inLingua("en", {"21", "4.5", "3"}),
              ".\n"
              "21.0\tTesto poco leggibile: #777777 su #ffffff, 21,0:1 (a.css)\n"
              "4.5\tTesto poco leggibile: #777777 su #ffffff, 4,5:1 (a.css)\n"
              "3.0\tTesto poco leggibile: #777777 su #ffffff, 3,0:1 (a.css)\n");
}

TEST(Testi, NumeriSenzaLocaleDelProcesso) {
    // The application runs under an Italian locale, where a C library would read "127.5"
    // as 127 and write 4.5 as "4,5". Build one for the probe; without it there is nothing
    // to show.
    prove::CartellaTemporanea locali;
    auto u = Base::esegui("/usr/bin/localedef", {"-i", "it_IT", "-f", "UTF-8", locali / "it_IT.UTF-8"}, {.attesa = 60});
    std::map<std::string, std::string> ambiente{{"LOCPATH", locali.percorso()}, {"LC_ALL", "it_IT.UTF-8"}};
    std::string uscita = inLingua("en", {"4.5", "rgb(127.5, 0, 0) hsl(0, 100%, 24.9%)"}, ambiente);
    if (!u || uscita.rfind(",\n", 0) != 0) GTEST_SKIP() << "nessun locale italiano disponibile";
    EXPECT_EQ(uscita, ",\n"
                      "4.5\tTesto poco leggibile: #777777 su #ffffff, 4,5:1 (a.css)\n"
                      "#800000,#7f0000\n");
}
