// velmora-hook on Linux gets the PDF and zip libraries from a module beside the program,
// loaded on first use. From the build tree it is there and the hook reads what the readers
// linked into this test read. A copy of the program without the module, or beside a copy
// of it cut short, reads every document as one that cannot be read, like a damaged file,
// and the check goes on as before.
#include "agenti/fine_lavoro_impronta.h"
#include "agenti/ricordo.h"
#include "banco.h"
#include "marchio/cache_letture.h"
#include "marchio/scansione.h"
#include "piattaforma/moduli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(Documenti, LettiDalModuloAccantoAlProgramma) {
#if defined(__APPLE__)
    GTEST_SKIP() << "the macOS hook links the libraries";
#endif
    Banco b;
    const std::string conModulo = b.progetti + "/con il modulo", senzaModulo = b.progetti + "/senza modulo",
                      troncato = b.progetti + "/modulo troncato";
    for (const auto& p : {conModulo, senzaModulo, troncato})
        progetto(p);
    b.registra({{b.rifA, {conModulo, senzaModulo, troncato}}});

    // What the readers linked into this test read, which the hook must give.
    std::map<std::string, LettoMarchio> attesi;
    for (const auto& d : documenti) {
        bool completo = false;
        attesi[d] = Marchio::leggi(conModulo + "/" + d, completo);
        ASSERT_TRUE(completo) << d;
        ASSERT_FALSE(attesi[d].caratteri.empty()) << d;
    }

    fine(prova_hook::programma, conModulo);
    const auto letti = Marchio::leggiCache(conModulo);
    for (const auto& d : documenti) {
        ASSERT_TRUE(letti.count(d)) << d;
        EXPECT_EQ(letti.at(d).letto, attesi[d]) << d;
    }
    EXPECT_FALSE(letti.count("rotto.pdf"));
    ASSERT_TRUE(letti.count("stile.css"));

    // Copies of the program in folders of their own: one alone, one beside the module's
    // first 4 KiB (its headers whole, the rest of what the loader maps missing).
    prove::CartellaTemporanea sola, conTroncato;
    for (const auto& c : {sola.percorso(), conTroncato.percorso()})
        fs::copy_file(prova_hook::programma, c + "/velmora-hook");
    fs::copy_file(VELMORA_BIN "/velmora-documenti.so", conTroncato / "velmora-documenti.so");
    fs::resize_file(conTroncato / "velmora-documenti.so", 4096);

    for (const auto& [programma, progetto] :
         {std::pair{sola / "velmora-hook", senzaModulo}, std::pair{conTroncato / "velmora-hook", troncato}}) {
        SCOPED_TRACE(programma);
        fine(programma, progetto);
        const auto senza = Marchio::leggiCache(progetto);
        for (const auto& d : documenti)
            EXPECT_FALSE(senza.count(d)) << d;
        EXPECT_FALSE(senza.count("rotto.pdf"));
        ASSERT_TRUE(senza.count("stile.css"));
        EXPECT_EQ(senza.at("stile.css").letto, letti.at("stile.css").letto);
        ASSERT_TRUE(FineLavoro::leggiRicordo(progetto));
        EXPECT_EQ(FineLavoro::leggiRicordo(progetto)->impronta, FineLavoro::improntaLavoro(progetto));
    }

    EXPECT_EQ(b.righe(), (std::vector<std::string>{b.fine("cursor", conModulo), b.fine("cursor", senzaModulo),
                                                   b.fine("cursor", troncato)}));
}

// A module is loaded only when the file holds every byte its headers place in it: cut
// anywhere, even within the section headers that the loader never reads, it is refused.
TEST(Documenti, ModuloTroncatoRifiutato) {
#if defined(__APPLE__)
    GTEST_SKIP() << "the macOS hook loads no module";
#endif
    prove::CartellaTemporanea t;
    const std::string modulo = VELMORA_BIN "/velmora-documenti.so", copia = t / "modulo.so";
    const auto intero = fs::file_size(modulo);
    const auto accettato = [](const std::string& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << file;
        const bool r = Piattaforma::moduloIntero(fd);
        ::close(fd);
        return r;
    };
    EXPECT_TRUE(accettato(modulo));
    for (const uintmax_t taglio :
         {uintmax_t{0}, uintmax_t{16}, uintmax_t{100}, uintmax_t{4096}, intero / 2, intero - 1}) {
        fs::copy_file(modulo, copia, fs::copy_options::overwrite_existing);
        fs::resize_file(copia, taglio);
        EXPECT_FALSE(accettato(copia)) << taglio << " of " << intero;
    }
    prove::scrivi(copia, std::string(8192, 'x'));
    EXPECT_FALSE(accettato(copia));
}
