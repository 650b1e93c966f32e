#include "marchio/record.h"

#include <gtest/gtest.h>

using namespace velmora;
using Json::json;

TEST(Record, VociEIdentita) {
    VoceMarchio v{.tipo = "contrasto", .valore = "#777777|#ffffff", .file = {"a.css"}, .rapporto = 4.4, .serve = 4.5};
    EXPECT_EQ(v.id(), "contrasto:#777777|#ffffff");

    EXPECT_TRUE(Brand{}.vuoto());
    EXPECT_FALSE((Brand{{}, {"Inter"}}.vuoto()));
    // Only new images: still nothing to show.
    EXPECT_TRUE((EsitoMarchio{.fonte = "nessuno", .immagini = {{"a.png", {"#ffffff"}}}}.vuoto()));
    EXPECT_FALSE((EsitoMarchio{.fonte = "proposta", .daConfermare = true}.vuoto()));
    EXPECT_FALSE((EsitoMarchio{.voci = {v}}.vuoto()));
    EXPECT_FALSE((EsitoMarchio{.marchio = Brand{{"#0a84ff"}, {}}}.vuoto()));
}

TEST(Record, JsonFacoltativiENull) {
    VoceMarchio colore{.tipo = "colore", .valore = "#ab12cd", .file = {"css/a.css"}};
    EXPECT_EQ(json(colore), json::parse(R"({"tipo": "colore", "valore": "#ab12cd", "file": ["css/a.css"]})"));

    VoceMarchio contrasto{.tipo = "contrasto", .valore = "#aaaaaa|#ffffff", .file = {}, .rapporto = 2.3, .serve = 3};
    EXPECT_EQ(json(contrasto).get<VoceMarchio>(), contrasto);

    // Null is absent; a Boolean is not a number; a missing required field fails the record.
    EXPECT_EQ(json::parse(R"({"tipo": "colore", "valore": "#ab12cd", "file": [], "vicino": null, "rapporto": null})")
                  .get<VoceMarchio>(),
              (VoceMarchio{.tipo = "colore", .valore = "#ab12cd"}));
    for (const char* guasto : {R"({"tipo": "contrasto", "valore": "x", "file": [], "rapporto": true})",
                               R"({"tipo": "colore", "valore": "x"})", R"({"tipo": "colore", "valore": 1, "file": []})",
                               R"({"tipo": "colore", "valore": "x", "file": ["a", 2]})", "[]"})
        EXPECT_THROW((void)json::parse(guasto).get<VoceMarchio>(), json::exception) << guasto;

    EsitoMarchio esito{.marchio = Brand{{"#0a84ff"}, {"Inter"}},
                       .fonte = "guida",
                       .fileFonte = "STILE.md",
                       .voci = {colore, contrasto},
                       .immagini = {{"img/logo.png", {"#0a84ff", "#ffffff"}}},
                       .partenza = "2024-05-01",
                       .letti = 12};
    EXPECT_EQ(json(esito).get<EsitoMarchio>(), esito);
    json senza = json(EsitoMarchio{.fonte = "nessuno"});
    EXPECT_FALSE(senza.contains("fileFonte"));
    EXPECT_FALSE(senza.contains("partenza"));
    senza["letti"] = 2.5;
    EXPECT_THROW((void)senza.get<EsitoMarchio>(), json::exception);
    // A whole float is a count; a missing required key is a type error, as a wrong type is.
    senza["letti"] = 3.0;
    EXPECT_EQ(senza.get<EsitoMarchio>().letti, 3);
    senza.erase("letti");
    EXPECT_THROW((void)senza.get<EsitoMarchio>(), json::type_error);
}
