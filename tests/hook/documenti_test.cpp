// velmora-hook reads PDF files and document packages through a module beside the program,
// loaded on the first document read. From the build tree the module is there and the hook
// reads what the readers linked in read; a copy of the program alone reads every document as
// one that cannot be read, like a damaged file, and the check goes on as before.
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

// A project of two real documents, a damaged PDF and a style sheet, registered under the
// bench's first reference.
void progetto(const std::string& cartella) {
    fs::create_directories(cartella);
    fs::copy_file(VELMORA_FIXTURES "/marchio/shared-mime-info.pdf", cartella + "/guida.pdf");
    fs::copy_file(VELMORA_FIXTURES "/marchio/python-docx-default.docx", cartella + "/lettera.docx");
    prove::scrivi(cartella + "/rotto.pdf", "%PDF-1.4\nnon un PDF\n");
    prove::scrivi(cartella + "/stile.css", "body { font-family: 'Inter', sans-serif; }\n");
}

std::string fine(const std::string& cartella) {
    return json{{"session_id", "s-documenti"}, {"cwd", cartella}, {"hook_event_name", "Stop"}}.dump();
}

} // namespace

TEST(Documenti, LettiDalModuloAccantoAlProgramma) {
    Banco b;
    const std::string conModulo = b.progetti + "/con modulo", senzaModulo = b.progetti + "/senza modulo";
    progetto(conModulo);
    progetto(senzaModulo);
    b.registra({{b.rifA, {conModulo, senzaModulo}}});

    // What the readers linked into this test read, which the hook must give.
    std::map<std::string, LettoMarchio> attesi;
    for (const auto& d : documenti) {
        bool completo = false;
        attesi[d] = Marchio::leggi(conModulo + "/" + d, completo);
        ASSERT_TRUE(completo) << d;
        ASSERT_FALSE(attesi[d].caratteri.empty()) << d;
    }

    ASSERT_EQ(b.avvia({"claude"}, fine(conModulo)).codice, 0);
    const auto letti = Marchio::leggiCache(conModulo);
    for (const auto& d : documenti) {
        ASSERT_TRUE(letti.count(d)) << d;
        EXPECT_EQ(letti.at(d).letto, attesi[d]) << d;
    }
    EXPECT_FALSE(letti.count("rotto.pdf"));
    EXPECT_TRUE(letti.count("stile.css"));

    // The same program copied to a folder of its own, without the module.
    prove::CartellaTemporanea altrove;
    const std::string copia = altrove / "velmora-hook";
    fs::copy_file(prova_hook::programma, copia);
    auto u = Base::esegui(copia, {"claude"}, {.cartella = senzaModulo, .ingresso = fine(senzaModulo), .attesa = 60});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0);
    const auto senza = Marchio::leggiCache(senzaModulo);
    for (const auto& d : documenti) EXPECT_FALSE(senza.count(d)) << d;
    EXPECT_FALSE(senza.count("rotto.pdf"));
    EXPECT_EQ(senza.at("stile.css").letto, letti.at("stile.css").letto);

    EXPECT_EQ(b.righe(), (std::vector<std::string>{b.fine("claude", conModulo), b.fine("claude", senzaModulo)}));
}
