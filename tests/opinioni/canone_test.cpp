// The canon of a writing project: its texts, the question, and the limits of the answer
// measured on the texts.
#include "opinioni/canone.h"

#include "segreti/segreti.h"
#include "base/errore.h"
#include "base/impostazioni.h"
#include "opinioni/testo.h"
#include "collegati.h"
#include "sezione.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;
using nlohmann::json;

namespace {

// A small book: three chapters, notes, a bible with a password in it, drafts that are
// hidden, a picture.
struct Libro {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea c;
    std::string p = c / "saga";
    Libro() {
        prove::scrivi(p + "/capitoli/uno.md", "# Uno\n\nC'era una volta un drago.\n");
        prove::scrivi(p + "/capitoli/due.md", "uno  due\ntre\n");
        prove::scrivi(p + "/capitoli/tre.md", "\n\n  \n");
        prove::scrivi(p + "/capitoli/.tre.md", "nascosto");
        prove::scrivi(p + "/note.TXT", "appunti");
        prove::scrivi(p + "/.bozze/due.md", "bozza");
        prove::scrivi(p + "/img/a.png", "png");
        prove::scrivi(p + "/bibbia.md", "Il drago si chiama Orm.\npassword = \"drago123\"\n");
        prove::scrivi(p + "/node_modules/x.md", "dipendenza");
    }
};

std::vector<json> voci(const char* testo) { return json::parse(testo).get<std::vector<json>>(); }

} // namespace

namespace velmora::Canone {
void PrintTo(const Misura& m, std::ostream* o) { *o << json(m).dump(); }
} // namespace velmora::Canone

TEST(Canone, ElencoTestiSenzaNascosti) {
    Libro l;
    EXPECT_EQ(Canone::elencoTesti(l.p),
              (std::vector<std::string>{"bibbia.md", "note.TXT", "capitoli/due.md", "capitoli/tre.md", "capitoli/uno.md"}));
}

TEST(Canone, Domanda) {
    Libro l;
    const std::string d = Canone::domanda(l.p, {"./capitoli/../bibbia.md"});
    EXPECT_EQ(d, Testo::istruzioni("canone") +
                     "\n\n=== PROGETTO: saga ===\n\n--- ELENCO DEI TESTI ---\n"
                     "bibbia.md\nnote.TXT\ncapitoli/due.md\ncapitoli/tre.md\ncapitoli/uno.md\n"
                     "\n--- DOCUMENTO DI RIFERIMENTO: bibbia.md ---\n"
                     "Il drago si chiama Orm.\npassword = " +
                         std::string(Segreti::nascosto) + "\n");
    EXPECT_EQ(Canone::domanda(l.p, {}).find("DOCUMENTO"), std::string::npos);
}

// Only a file of the project's listing is read; the document is named as it was passed.
TEST(Canone, DocumentoNonValido) {
    Libro l;
    prove::scrivi(l.c / "fuori.md", "fuori");
    for (std::string d : {"../fuori.md", "manca.md", "node_modules/x.md", "capitoli", ""}) {
        SCOPED_TRACE(d);
        try {
            // The valid first document does not save the question.
            Canone::domanda(l.p, {"bibbia.md", d});
            ADD_FAILURE() << "no error";
        } catch (const Base::Errore& e) {
            EXPECT_EQ(e.tipo(), Base::Errore::Tipo::documentoNonValido);
            EXPECT_EQ(e.percorso(), d);
        }
    }
}

// The issue's links, chosen as documents: each is a file of the project's listing, and
// reads as empty.
TEST(Canone, NessunSegretoDaiCollegamenti) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    prove::Collegati collegati(P, R, amb.casa());
    const std::string d = Canone::domanda(P, {"docs.md", "config.php", "src/inside.php", "notes.md"});
    for (const auto& s : prove::Collegati::segreti()) EXPECT_EQ(d.find(s), std::string::npos) << s;
    for (const char* f : {"docs.md", "config.php", "src/inside.php"})
        EXPECT_EQ(prove::sezione(d, "DOCUMENTO DI RIFERIMENTO", f), "") << f;
    EXPECT_EQ(prove::sezione(d, "DOCUMENTO DI RIFERIMENTO", "notes.md"), "# Note del progetto\n");
}

TEST(Canone, CartellaVietata) {
    Libro l;
    Impostazioni::aggiungiMaiAprire(l.p);
    EXPECT_THROW(Canone::elencoTesti(l.p), Base::Errore);
    EXPECT_THROW(Canone::domanda(l.p, {}), Base::Errore);
    EXPECT_THROW(Canone::controllaLimiti(l.p, {}), Base::Errore);
}

// Each long document is cut at the limit with the notice behind it; there is no budget
// for all of them together.
TEST(Canone, DocumentiLunghiTagliati) {
    Libro l;
    std::string lungo;
    while (lungo.size() < 200000) lungo += "parola ";
    prove::scrivi(l.p + "/uno.txt", lungo);
    prove::scrivi(l.p + "/due.txt", lungo);
    const std::string d = Canone::domanda(l.p, {"uno.txt", "due.txt"});
    const std::string tagliato = lungo.substr(0, 180000) + std::string(Testo::avvisoTaglio);
    EXPECT_NE(d.find("--- DOCUMENTO DI RIFERIMENTO: uno.txt ---\n" + tagliato + "\n\n"), std::string::npos);
    EXPECT_TRUE(d.ends_with("--- DOCUMENTO DI RIFERIMENTO: due.txt ---\n" + tagliato));
}

TEST(Canone, ControllaLimiti) {
    Libro l;
    using M = Canone::Misura;
    // uno.md: 30 characters once the heading mark goes; 7 words, the mark one of them.
    // due.md: 3 words. tre.md: blank lines only. bibbia.md: 45 characters.
    struct Caso {
        const char* voci;
        std::vector<M> atteso;
    };
    const Caso casi[] = {
        {R"([{"file": "capitoli/*.md", "massimo": 1500, "unita": "parole", "cosa": "capitolo"}])",
         {{"capitoli/due.md", "capitolo", 3, 1500, "parole", 3.0 / 1500},
          {"capitoli/tre.md", "capitolo", 0, 1500, "parole", 0},
          {"capitoli/uno.md", "capitolo", 7, 1500, "parole", 7.0 / 1500}}},
        // A text holding a whole number counts as that number; no unit: characters.
        {R"([{"file": "capitoli/uno.md", "massimo": "2000"}])",
         {{"capitoli/uno.md", "", 30, 2000, "battute", 30.0 / 2000}}},
        {R"([{"file": "capitoli/uno.md", "massimo": 20, "unita": "caratteri"}])",
         {{"capitoli/uno.md", "", 30, 20, "caratteri", 30.0 / 20}}},
        // "*" crosses "/"; a plain path matches only itself.
        {R"([{"file": "*uno.md", "massimo": 10}, {"file": "uno.md", "massimo": 10}])",
         {{"capitoli/uno.md", "", 30, 10, "battute", 3.0}}},
        // Skipped: no whole positive maximum, no text pattern, a pattern that names nothing.
        {R"([{"file": "capitoli/uno.md", "massimo": "2.000"}, {"file": "capitoli/uno.md", "massimo": "circa 2000"},
             {"file": "capitoli/uno.md", "massimo": " 2000"}, {"file": "capitoli/uno.md", "massimo": 0},
             {"file": "capitoli/uno.md", "massimo": -5}, {"file": "capitoli/uno.md", "massimo": 1500.5},
             {"file": "capitoli/uno.md", "massimo": "99999999999999999999"}, {"file": "capitoli/uno.md"},
             {"file": "", "massimo": 5}, {"file": 3, "massimo": 5}, {"massimo": 5},
             {"file": "img/a.png", "massimo": 5}, {"file": "altro/*.md", "massimo": 5}, 7, "testo"])",
         {}},
        // Items keep the answer's order, each followed by its texts.
        {R"([{"file": "note.TXT", "massimo": "+7", "cosa": "note"}, {"file": "bibbia.md", "massimo": 100}])",
         {{"note.TXT", "note", 7, 7, "battute", 1.0}, {"bibbia.md", "", 45, 100, "battute", 0.45}}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.voci);
        EXPECT_EQ(Canone::controllaLimiti(l.p, voci(c.voci)), c.atteso);
    }
}

TEST(Canone, MisuraJson) {
    const Canone::Misura m{"capitoli/uno.md", "capitolo", 3, 1500, "parole", 0.002};
    const json j = m;
    EXPECT_EQ(j, json::parse(R"({"file": "capitoli/uno.md", "cosa": "capitolo", "misura": 3, "massimo": 1500,
                                 "unita": "parole", "quota": 0.002})"));
    EXPECT_EQ(j.get<Canone::Misura>(), m);
    for (const char* chiave : {"file", "cosa", "misura", "massimo", "unita", "quota"}) {
        json senza = j;
        senza.erase(chiave);
        EXPECT_THROW(senza.get<Canone::Misura>(), json::exception) << chiave;
    }
    json sbagliato = j;
    sbagliato["quota"] = true;
    EXPECT_THROW(sbagliato.get<Canone::Misura>(), json::exception);
}
