// The text operations of the question builders: lengths in Unicode scalars, files read
// into a question, instruction texts.
#include "opinioni/testo.h"

#include "segreti/segreti.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {
const std::string M(Segreti::nascosto);
const std::string avviso(Testo::avvisoTaglio);
const std::string bandiera = "\U0001F1EE\U0001F1F9";                        // two scalars
const std::string famiglia = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // five
} // namespace

TEST(Testo, LunghezzaEPrimiContanoScalari) {
    EXPECT_EQ(Testo::lunghezza(""), 0);
    EXPECT_EQ(Testo::lunghezza("e\u0301"), 2);
    EXPECT_EQ(Testo::lunghezza(bandiera), 2);
    EXPECT_EQ(Testo::lunghezza(famiglia + "a"), 6);
    EXPECT_EQ(Testo::primi(bandiera, 1), "\U0001F1EE"); // cut inside what the eye sees as one
    EXPECT_EQ(Testo::primi(famiglia, 3), "\U0001F468\u200D\U0001F469");
    EXPECT_EQ(Testo::primi("abc", 3), "abc");
    EXPECT_EQ(Testo::primi("abc", 0), "");
}

TEST(Testo, LeggiTagliaConAvvisoEPoiCopre) {
    prove::CartellaTemporanea c;
    const std::string chiave = "sk-abcdefghijklmnopqrst";
    const std::string testo = "chiave " + chiave + " fine"; // 35 scalars
    prove::scrivi(c / "a.txt", testo);
    const std::string coperto = "chiave " + M + " fine";
    EXPECT_EQ(Testo::leggi(c / "a.txt", 35), coperto);
    // Masked first, then cut: the key before the cut is hidden, the notice kept; a key that
    // the cut crosses is hidden whole, where the ten scalars "chiave sk-" alone would not be.
    EXPECT_EQ(Testo::leggi(c / "a.txt", 34), "chiave " + M + " fin" + avviso);
    EXPECT_EQ(Testo::leggi(c / "a.txt", 10), "chiave " + M + avviso);
    EXPECT_EQ(Testo::leggi(c / "a.txt", 3, "\n[tagliato]"), "chi\n[tagliato]");
    EXPECT_EQ(Testo::leggi(c / "manca.txt", 10), "");
    EXPECT_EQ(Testo::leggi(c.percorso(), 10), ""); // a folder

    // Characters of four bytes and invalid bytes (one replacement each): the count is in
    // scalars whatever the bytes.
    struct Caso {
        std::string byte;
        int64_t n;
        std::string atteso;
    };
    const std::string e = "\U0001F600";
    const Caso casi[] = {
        {e + e + e, 3, e + e + e},
        {e + e + e + e, 3, e + e + e + avviso},
        {e + e + e + e + e + e + e + e + e + e, 3, e + e + e + avviso},
        {"\xff\xfe\xff\xfe", 3, "\uFFFD\uFFFD\uFFFD" + avviso},
        {"abc", 0, avviso},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.byte);
        prove::scrivi(c / "b.txt", k.byte);
        EXPECT_EQ(Testo::leggi(c / "b.txt", k.n), k.atteso);
    }
}

// The first folder whose file can be read gives the text, even an empty one.
TEST(Testo, IstruzioniDallaPrimaCartellaLeggibile) {
    prove::CartellaTemporanea c;
    prove::scrivi(c / "uno/presa.txt", "");
    prove::scrivi(c / "due/presa.txt", "Prendi in carico.");
    prove::scrivi(c / "due/mappa.txt", "Disegna la mappa.");
    const std::vector<std::string> cartelle = {c / "manca", c / "uno", c / "due"};
    EXPECT_EQ(Testo::istruzioni("presa", cartelle), "");
    EXPECT_EQ(Testo::istruzioni("mappa", cartelle), "Disegna la mappa.");
    EXPECT_EQ(Testo::istruzioni("canone", cartelle), "");
    EXPECT_EQ(Testo::istruzioni("presa", {}), "");
}

// The files delivered with the program, as a program in the build tree finds them: each
// asks for the keys that the reading side of its kind reads.
TEST(Testo, IstruzioniConsegnateChiedonoLeChiaviLette) {
    const std::map<std::string, std::vector<std::string>> chiavi = {
        {"presa",
         {"riassunto", "fragile", "indietro", "fatto_bene", "personalizzazioni", "da_togliere", "titolo", "dettaglio",
          "file", "piano", "passo", "urgenza", "perche", "domande"}},
        {"smista", {"riassunto", "voci", "file", "tipo", "spiegazione", "problema", "dubbio", "personalizzazione"}},
        {"mappa",
         {"riassunto", "parti", "tipo", "fissa", "libera", "opzionale", "non_va_nei_derivati", "nome", "dal", "file",
          "perche", "domande"}},
        {"confronto-ai",
         {"riassunto", "chi_ha_fatto_cosa", "progetto", "testo", "lavoro_doppio", "titolo", "progetti", "differenze",
          "nel_riferimento", "perche", "stili", "ai", "dubbi", "domande"}},
        {"canone",
         {"riassunto", "contraddizioni", "vale", "prima", "data_prima", "dopo", "data_dopo", "personaggi", "nome",
          "chi_e", "regole", "luoghi", "descrizione", "regole_del_mondo", "regole_di_scrittura", "regola", "fonte",
          "scartate", "idea", "quando", "limiti", "file", "cosa", "massimo", "unita", "domande"}},
    };
    for (const auto& [tipo, elenco] : chiavi) {
        SCOPED_TRACE(tipo);
        const std::string testo = Testo::istruzioni(tipo);
        ASSERT_FALSE(testo.empty());
        for (const auto& k : elenco) EXPECT_NE(testo.find('"' + k + '"'), std::string::npos) << k;
    }
}

TEST(Testo, Py) {
    EXPECT_EQ(Testo::py(std::nullopt), "None");
    EXPECT_EQ(Testo::py(""), "");
    EXPECT_EQ(Testo::py("x"), "x");
}
