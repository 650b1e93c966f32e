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
