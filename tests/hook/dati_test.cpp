// velmora-hook on a data folder that fails it: a full disk, a read-only one, a damaged
// registry. Each failure is said (standard error, the log when it can be written, a failed
// exit) and nothing is shown as done that was not saved.
#include "agenti/ricordo.h"
#include "banco.h"
#include "base/copia.h"
#include "support/dischi.h"

#include <gtest/gtest.h>
#include <tuple>
#include <unistd.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::Esito;
using prova_hook::fineDi;
namespace fs = std::filesystem;

namespace {

std::string inizioDi(const std::string& cartella) {
    return nlohmann::json{{"session_id", "s-1"}, {"cwd", cartella}, {"hook_event_name", "SessionStart"}}.dump();
}

bool contiene(const std::vector<std::string>& righe, const std::string& riga) {
    return std::find(righe.begin(), righe.end(), riga) != righe.end();
}

} // namespace

// The start copy cannot be written: the start says so, and the end, with room again, says
// that the files vanished meanwhile cannot be told, not that nothing changed.
TEST(DatiNonScrivibili, DiscoPienoAllInizio) {
    Banco b;
    prove::DiscoPieno disco(b.amb.dati() + "/copie");
    const Esito inizio = prova_hook::avviaAMano({"claude", "inizio"}, inizioDi(b.senzaGit),
                                               {.cartella = b.altrove, .nelFiglio = disco.nelFiglio()});
    EXPECT_EQ(inizio.codice, 1);
    EXPECT_TRUE(Testo::iniziaCon(inizio.errori, "velmora-hook: claude " + b.senzaGit +
                                                    ": copia dei file prima del lavoro non riuscita: "))
        << inizio.errori;
    EXPECT_EQ(std::count(inizio.errori.begin(), inizio.errori.end(), '\n'), 1);
    EXPECT_FALSE(Copia::leggi(b.senzaGit, "inizio"));

    fs::remove(b.senzaGit + "/testo.md");
    disco.libera();
    fs::remove(b.log());
    const Esito fine = b.avvia({"claude"}, fineDi(b.senzaGit));
    EXPECT_EQ(fine.codice, 0) << fine.errori;
    const auto righe = b.righe();
    EXPECT_TRUE(contiene(righe, "claude " + b.senzaGit +
                                    ": copia dei file di inizio lavoro mancante, i file spariti non si possono sapere"))
        << Testo::unisci(righe, "\n");
    EXPECT_FALSE(contiene(righe, "claude " + b.senzaGit + ": niente di cambiato"));
    EXPECT_TRUE(contiene(righe, "notifica: Velmora \u00b7 senza git | Dopo il lavoro di Claude Code: La copia dei "
                                "file di inizio lavoro non è stata fatta: Velmora non può dire quali file sono "
                                "spariti."))
        << Testo::unisci(righe, "\n");

    // Said once.
    fs::remove(b.log());
    EXPECT_EQ(b.avvia({"claude"}, fineDi(b.senzaGit)).codice, 0);
    EXPECT_EQ(b.righe(), std::vector<std::string>{"claude " + b.senzaGit + ": niente di cambiato"});
}

// Nothing can be saved: the check fails aloud, and announces nothing it did not record.
TEST(DatiNonScrivibili, CartellaDiSolaLettura) {
    Banco b;
    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.senzaGit)).codice, 0);
    const auto prima = b.record(b.senzaGit);
    fs::remove(b.log());
    prove::scrivi(b.senzaGit + "/nuovo.md", "nuovo\n");

    prove::SolaLettura solaLettura(b.amb.dati());
    if (!solaLettura.disponibile()) GTEST_SKIP() << "no way to make a folder read-only for root here";
    for (const auto& [argomenti, ingresso, riga] :
         {std::tuple{std::vector<std::string>{"claude"}, fineDi(b.senzaGit), ": controllo non riuscito: "},
          {std::vector<std::string>{"claude", "inizio"}, inizioDi(b.senzaGit),
           ": copia dei file prima del lavoro non riuscita: "}}) {
        const Esito e = b.avvia(argomenti, ingresso);
        EXPECT_EQ(e.codice, 1) << argomenti.size();
        EXPECT_TRUE(Testo::iniziaCon(e.errori, "velmora-hook: claude " + b.senzaGit + riga)) << e.errori;
    }
    EXPECT_EQ(b.record(b.senzaGit), prima);
    EXPECT_FALSE(fs::exists(b.log()));
}

// A registry that is there but cannot be used checks nothing, and says so every time; it
// stays as it is, for the application to show and the user to set up again.
TEST(DatiNonScrivibili, RegistroDanneggiato) {
    struct Caso {
        const char* nome;
        std::function<void(const std::string&)> prepara;
    };
    const Caso casi[] = {
        {"troncato", [](const std::string& f) { prove::scrivi(f, "{\"/rif\": {\"derivati\": [\"/p"); }},
        {"di un'altra forma", [](const std::string& f) { prove::scrivi(f, "{\"/rif\": {\"derivati\": 3}}"); }},
        {"enorme", [](const std::string& f) {
             prove::scrivi(f, "{");
             ASSERT_EQ(::truncate(f.c_str(), 1ll << 30), 0);
         }},
        {"cartella", [](const std::string& f) { fs::create_directories(f + "/dentro"); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Banco b;
        const std::string registro = FineLavoro::fileRiferimenti();
        fs::remove(registro);
        c.prepara(registro);
        const std::string riga =
            "l'elenco dei progetti " + registro + " è danneggiato, nessun progetto controllato";
        for (const auto& argomenti : {std::vector<std::string>{"claude"}, {"codex", "inizio"}}) {
            const Esito e = b.avvia(argomenti, fineDi(b.senzaGit));
            EXPECT_EQ(e.codice, 1);
            EXPECT_EQ(e.errori, "velmora-hook: " + riga + "\n");
        }
        EXPECT_EQ(b.righe(), (std::vector<std::string>{riga, riga}));
        EXPECT_FALSE(fs::exists(b.amb.dati() + "/fine-lavoro"));
        EXPECT_FALSE(fs::exists(b.amb.dati() + "/copie"));
        EXPECT_TRUE(fs::exists(registro));
    }
}
