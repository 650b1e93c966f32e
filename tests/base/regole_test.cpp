#include "base/regole.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const char* mappaBuona = R"({
  "nome": "Sito base",
  "escludi": ["build/", "*.log"],
  "profili": {"blog": {"colonne": 2, "attivo": true}},
  "file": {"index.php": "fisso", "style.css": "libero"},
  "regole_contenuto": [{"file": "index.php", "regola": "titolo"}],
  "altro": 1
})";

Regole buona() {
    return {.nome = "Sito base",
            .escludi = {"build/", "*.log"},
            .profili = {{"blog", {{"colonne", 2}, {"attivo", true}}}},
            .file = std::map<std::string, std::string>{{"index.php", "fisso"}, {"style.css", "libero"}},
            .regoleContenuto = {{{"file", "index.php"}, {"regola", "titolo"}}}};
}

} // namespace

TEST(Regole, SenzaFileOFileRovinatoDannoLaMappaVuota) {
    prove::AmbienteProva amb;
    prove::scrivi(amb.radice() + "/lista.json", "[1]");
    prove::scrivi(amb.radice() + "/rotto.json", "{\"nome\": ");
    EXPECT_EQ(Regole::carica(std::nullopt), Regole{});
    EXPECT_EQ(Regole::carica(amb.radice() + "/manca.json"), Regole{});
    EXPECT_EQ(Regole::carica(amb.radice() + "/lista.json"), Regole{});
    EXPECT_EQ(Regole::carica(amb.radice() + "/rotto.json"), Regole{});
    EXPECT_EQ(Regole::carica(amb.radice()), Regole{}); // a folder
}

TEST(Regole, OgniChiaveSbagliataDaSoloIlSuoVuoto) {
    prove::AmbienteProva amb;
    prove::scrivi(amb.casa() + "/mappe/buona.json", mappaBuona);
    EXPECT_EQ(Regole::carica("~/mappe/buona.json"), buona()); // "~" is the home folder

    struct Caso {
        const char* chiave;
        const char* valore;
        void (*vuota)(Regole&);
    };
    const Caso casi[] = {
        {"nome", "3", [](Regole& r) { r.nome = ""; }},
        {"escludi", R"(["build/", 3])", [](Regole& r) { r.escludi.clear(); }},
        {"escludi", R"("build/")", [](Regole& r) { r.escludi.clear(); }},
        {"profili", R"({"blog": {"colonne": 2}, "altro": 1})", [](Regole& r) { r.profili.clear(); }},
        {"profili", "[]", [](Regole& r) { r.profili.clear(); }},
        {"file", R"({"index.php": 1})", [](Regole& r) { r.file.reset(); }},
        {"file", "null", [](Regole& r) { r.file.reset(); }},
        {"regole_contenuto", R"([{"file": "a"}, {"n": 1}])", [](Regole& r) { r.regoleContenuto.clear(); }},
        {"regole_contenuto", R"({"file": "a"})", [](Regole& r) { r.regoleContenuto.clear(); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.chiave) + " = " + c.valore);
        auto j = nlohmann::json::parse(mappaBuona);
        j[c.chiave] = nlohmann::json::parse(c.valore);
        prove::scrivi(amb.radice() + "/mappa.json", j.dump());
        Regole attesa = buona();
        c.vuota(attesa);
        EXPECT_EQ(Regole::carica(amb.radice() + "/mappa.json"), attesa);
    }
}

TEST(Regole, TabellaDeiFileAssenteOVuota) {
    prove::AmbienteProva amb;
    prove::scrivi(amb.radice() + "/senza.json", R"({"nome": "x"})");
    prove::scrivi(amb.radice() + "/vuota.json", R"({"nome": "x", "file": {}})");
    EXPECT_EQ(Regole::carica(amb.radice() + "/senza.json").file, std::nullopt);
    EXPECT_EQ(Regole::carica(amb.radice() + "/vuota.json").file, (std::map<std::string, std::string>{}));
}

// The file table is read by a faster reader than the rest of the map; whatever the text, the
// map comes out as nlohmann alone reads it, which it does for a text that escapes a UTF-16
// surrogate (the same text with one more key, "zz", that a map does not use).
TEST(Regole, TabellaDeiFileComeLaLeggeNlohmann) {
    using namespace std::string_literals;
    prove::AmbienteProva amb;
    const std::string mappa = amb.radice() + "/mappa.json";
    auto carica = [&](const std::string& testo) {
        prove::scrivi(mappa, testo);
        return Regole::carica(mappa);
    };
    const std::string testi[] = {
        R"({"nome": "x", "file": {"b.php": "fissa", "a.css": "libera", "b.php": "libera"}})", // a path twice
        R"({"file": {"a.php": 1, "a.php": "fissa"}})",                  // its last value a text
        R"({"file": {"a.php": "fissa", "a.php": 1}})",                  // its last value not
        R"({"file": {"a.php": "fissa"}, "file": {"b.php": "libera"}})", // the last table counts
        R"({"file": {"a.php": "fissa"}, "file": 3})",
        R"({"fi\u006ce": {"\u00e8.php": "fissa"}, "nome": "\u00e8"})",
        R"({"file": {"a.php": "fissa"}, "profili": {"p": {"n": 1e400}}})", // a number simdjson refuses
        R"({"file": {"a.php": "fissa"}, "profili": {"p": {"n": 1.0, "m": 12345678901234567890}}})",
        R"({"file": {"a.php": "fissa"}} x)", // not JSON
        "{\"file\": {\"a.php\": \"fissa\"}, \"nome\": \"a\0b\"}"s,
        R"([{"file": {"a.php": "fissa"}}])",
        R"({"escludi": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["x"]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]], "file": {"a": "b"}})",
        // The table left out of nlohmann's reading: whatever its texts hold, wherever it lies.
        R"({"file": {"a"}.php": "fi}s]sa\", "b": "x,"}, "nome": "n"})",
        " { \"nome\" : 12 ,\n \"file\" :\t{\"a.php\":\"fissa\"} ,\r\n \"escludi\" : [\"x\"] } ",
        R"({"file": [1, {"a": "b"}], "nome": "x"})",
        R"({"file": "x", "nome": true, "escludi": null})",
        R"({"file": {"a.php": "fissa"}, "nome": 1, "nome": [2]})",
    };
    for (const std::string& testo : testi) {
        SCOPED_TRACE(testo);
        std::string soloNlohmann = testo;
        soloNlohmann.insert(soloNlohmann.rfind('}'), R"(, "zz": "\ud83d\ude00")");
        EXPECT_EQ(carica(testo), carica(soloNlohmann));
    }
    EXPECT_EQ(carica(testi[0]).file, (std::map<std::string, std::string>{{"a.css", "libera"}, {"b.php", "libera"}}));
    EXPECT_EQ(carica(testi[1]).file, (std::map<std::string, std::string>{{"a.php", "fissa"}}));
    EXPECT_EQ(carica(testi[2]).file, std::nullopt);
    EXPECT_EQ(carica(testi[3]).file, (std::map<std::string, std::string>{{"b.php", "libera"}}));
}
