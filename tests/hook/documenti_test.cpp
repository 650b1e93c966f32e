// velmora-hook on Linux gets the PDF and zip libraries and OpenSSL from modules beside the
// program, loaded on first use. From the build tree they are there and the hook reads what
// the readers linked into this test read. A copy of the program without the documents'
// module reads every document as one that cannot be read, like a damaged file, and the
// check goes on as before; without OpenSSL's the program makes its digests itself, and
// without simdjson's it reads the records all the same.
#include "agenti/fine_lavoro_impronta.h"
#include "agenti/ricordo.h"
#include "banco.h"
#include "marchio/cache_letture.h"
#include "marchio/scansione.h"

#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::Banco;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> documenti = {"guida.pdf", "lettera.docx"};

// A project of two real documents, a damaged PDF and a style sheet.
void progetto(const std::string& cartella) {
    fs::create_directories(cartella);
    fs::copy_file(VELMORA_FIXTURES "/marchio/shared-mime-info.pdf", cartella + "/guida.pdf");
    fs::copy_file(VELMORA_FIXTURES "/marchio/python-docx-default.docx", cartella + "/lettera.docx");
    prove::scrivi(cartella + "/rotto.pdf", "%PDF-1.4\nnon un PDF\n");
    prove::scrivi(cartella + "/stile.css", "body { font-family: 'Inter', sans-serif; }\n");
}

// The end of a Cursor session in `cartella`, by the program at `programma`.
void fine(const std::string& programma, const std::string& cartella) {
    const std::string messaggio =
        json{{"conversation_id", "c-documenti"}, {"hook_event_name", "stop"}, {"workspace_roots", {cartella}}}.dump();
    auto u = Base::esegui(programma, {"cursor"}, {.cartella = cartella, .ingresso = messaggio, .attesa = 60});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0);
    EXPECT_EQ(u->testo, "{}\n");
}

} // namespace

TEST(Documenti, LettiDaiModuliAccantoAlProgramma) {
#if defined(__APPLE__)
    GTEST_SKIP() << "the macOS hook links the libraries";
#endif
    Banco b;
    const std::string conModuli = b.progetti + "/con i moduli", senzaDocumenti = b.progetti + "/senza documenti",
                      senzaModuli = b.progetti + "/senza moduli";
    for (const auto& p : {conModuli, senzaDocumenti, senzaModuli}) progetto(p);
    b.registra({{b.rifA, {conModuli, senzaDocumenti, senzaModuli}}});

    // What the readers linked into this test read, which the hook must give.
    std::map<std::string, LettoMarchio> attesi;
    for (const auto& d : documenti) {
        bool completo = false;
        attesi[d] = Marchio::leggi(conModuli + "/" + d, completo);
        ASSERT_TRUE(completo) << d;
        ASSERT_FALSE(attesi[d].caratteri.empty()) << d;
    }

    fine(prova_hook::programma, conModuli);
    const auto letti = Marchio::leggiCache(conModuli);
    for (const auto& d : documenti) {
        ASSERT_TRUE(letti.count(d)) << d;
        EXPECT_EQ(letti.at(d).letto, attesi[d]) << d;
    }
    EXPECT_FALSE(letti.count("rotto.pdf"));
    ASSERT_TRUE(letti.count("stile.css"));

    // Copies of the program in folders of their own: one with OpenSSL's module only, one alone.
    prove::CartellaTemporanea conOpenSSL, sola;
    for (const auto& c : {conOpenSSL.percorso(), sola.percorso()})
        fs::copy_file(prova_hook::programma, c + "/velmora-hook");
    fs::copy_file(VELMORA_BIN "/velmora-openssl.so", conOpenSSL / "velmora-openssl.so");

    fine(conOpenSSL / "velmora-hook", senzaDocumenti);
    const auto senza = Marchio::leggiCache(senzaDocumenti);
    for (const auto& d : documenti) EXPECT_FALSE(senza.count(d)) << d;
    EXPECT_FALSE(senza.count("rotto.pdf"));
    EXPECT_EQ(senza.at("stile.css").letto, letti.at("stile.css").letto);

    fine(sola / "velmora-hook", senzaModuli);
    const auto senzaNessuno = Marchio::leggiCache(senzaModuli);
    for (const auto& d : documenti) EXPECT_FALSE(senzaNessuno.count(d)) << d;
    EXPECT_EQ(senzaNessuno.at("stile.css").letto, letti.at("stile.css").letto);
    ASSERT_TRUE(FineLavoro::leggiRicordo(senzaModuli));
    EXPECT_EQ(FineLavoro::leggiRicordo(senzaModuli)->impronta, FineLavoro::improntaLavoro(senzaModuli));

    // Without simdjson's module the records are read by the JSON library: the next check of
    // the first project, after an edit, keeps the documents' readings and sees the edit.
    prove::CartellaTemporanea senzaSimdjson;
    fs::copy_file(prova_hook::programma, senzaSimdjson / "velmora-hook");
    for (const char* m : {"velmora-openssl.so", "velmora-documenti.so"})
        fs::copy_file(std::string(VELMORA_BIN "/") + m, senzaSimdjson / m);
    prove::scrivi(conModuli + "/stile.css", "body { font-family: 'Inter', sans-serif; color: #123456; }\n");
    fine(senzaSimdjson / "velmora-hook", conModuli);
    const auto dopo = Marchio::leggiCache(conModuli);
    for (const auto& d : documenti) {
        ASSERT_TRUE(dopo.count(d)) << d;
        EXPECT_EQ(dopo.at(d).letto, attesi[d]) << d;
    }
    EXPECT_EQ(dopo.at("stile.css").letto.colori, std::vector<std::string>{"#123456"});

    EXPECT_EQ(b.righe(), (std::vector<std::string>{b.fine("cursor", conModuli), b.fine("cursor", senzaDocumenti),
                                                   b.fine("cursor", senzaModuli), b.fine("cursor", conModuli)}));
}
