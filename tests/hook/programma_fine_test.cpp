// The end of a session as the agents run it: velmora-hook as a process, session after
// session on the same projects, and what it leaves in the data folder.
#include "agenti/fine_lavoro_hook.h"
#include "agenti/ricordo.h"
#include "banco.h"
#include "base/copia.h"
#include "base/fine_lavoro_nomi.h"
#include "base/json.h"

#include <gtest/gtest.h>
#include <thread>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using Righe = std::vector<std::string>;

const std::string fissa = "Parte fissa diversa dal riferimento: ";

} // namespace

TEST(ProgrammaFine, SessioniSuUnProgettoSenzaGit) {
    Banco b;
    // A reference whose map marks two files fixed, and a project made from it whose
    // b.txt already drifted.
    const std::string rif = b.amb.radice() + "/modello", sito = b.progetti + "/sito";
    const std::string mappa = b.amb.radice() + "/mappa.json";
    for (const char* f : {"a.txt", "b.txt", "libero.txt"}) {
        prove::scrivi(rif + "/" + f, std::string("come nel modello: ") + f + "\n");
        prove::scrivi(sito + "/" + f, std::string("come nel modello: ") + f + "\n");
    }
    prove::scrivi(sito + "/b.txt", "cambiato\n");
    prove::scrivi(sito + "/note.txt", "note del sito\n");
    prove::scrivi(mappa, R"({"nome":"m","file":{"a.txt":"fissa","b.txt":"fissa","libero.txt":"libera"}})");
    Impostazioni::salvaRiferimenti({{rif, InfoRiferimento{mappa, std::nullopt, Righe{sito}}}});
    const auto sessione = [&] {
        fs::remove(b.log());
        EXPECT_EQ(b.avvia({"claude"}, fineDi(sito)).codice, 0);
        return b.righe();
    };
    const auto evento = [&](const std::string& t) { return "claude " + sito + ": " + t; };

    // First end of session: everything recorded, nothing announced.
    EXPECT_EQ(sessione(), Righe{evento("1 segnalazioni, 0 nuove")});
    auto r = FineLavoro::leggiRicordo(sito);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->segnalazioni, Righe{fissa + "b.txt"});
    EXPECT_TRUE(fs::exists(FineLavoro::fileUltimo(sito)));
    EXPECT_TRUE(Copia::leggi(sito, "controllo"));

    // The same again: nothing but the time it was seen changes.
    r->visto = "2000-01-01T00:00:00Z";
    FineLavoro::scriviRicordo(sito, *r);
    EXPECT_EQ(sessione(), Righe{evento("niente di cambiato")});
    auto dopo = FineLavoro::leggiRicordo(sito);
    ASSERT_TRUE(dopo);
    EXPECT_NE(dopo->visto, r->visto);
    dopo->visto = r->visto;
    EXPECT_EQ(*dopo, *r);

    // The second fixed file drifts: one new finding, announced; the record in order.
    prove::scrivi(sito + "/a.txt", "cambiato anche questo\n");
    EXPECT_EQ(sessione(), (Righe{evento("2 segnalazioni, 1 nuove"),
                                 "notifica: Velmora \u00b7 sito | Dopo il lavoro di Claude Code: " + fissa + "a.txt"}));
    EXPECT_EQ(FineLavoro::leggiRicordo(sito)->segnalazioni, (Righe{fissa + "a.txt", fissa + "b.txt"}));

    // The same in English: put back, then drift again.
    prove::scrivi(sito + "/a.txt", "come nel modello: a.txt\n");
    EXPECT_EQ(sessione(), Righe{evento("1 segnalazioni, 0 nuove")});
    b.amb.imposta("VELMORA_LINGUA", "en");
    prove::scrivi(sito + "/a.txt", "cambiato anche questo\n");
    EXPECT_EQ(sessione(), (Righe{evento("2 segnalazioni, 1 nuove"),
                                 "notifica: Velmora \u00b7 sito | After Claude Code's work: Fixed part different "
                                 "from the reference: a.txt"}));
    b.amb.imposta("VELMORA_LINGUA", "it");

    // A file vanishes: told, and its bytes are still kept.
    fs::remove(sito + "/note.txt");
    EXPECT_EQ(sessione(), (Righe{evento("2 segnalazioni, 0 nuove"),
                                 "notifica: Velmora \u00b7 sito | Dopo il lavoro di Claude Code: \u00c8 sparito 1 file: "
                                 "note.txt. Velmora ne ha una copia."}));
    auto copia = Copia::fileNellaCopia(sito, "note.txt");
    ASSERT_TRUE(copia);
    EXPECT_EQ(prove::leggi(*copia), "note del sito\n");
}

TEST(ProgrammaFine, ProgettoConGit) {
    Banco b;
    ASSERT_EQ(b.avvia({"codex"}, fineDi(b.conGit)).codice, 0);
    EXPECT_EQ(b.righe(), Righe{b.fine("codex", b.conGit)});
    const auto prima = FineLavoro::leggiRicordo(b.conGit);
    ASSERT_TRUE(prima && prima->impronta);

    ASSERT_EQ(b.avvia({"codex"}, fineDi(b.conGit)).codice, 0);
    prove::scrivi(b.conGit + "/a.txt", "cambiato\n");
    ASSERT_EQ(b.avvia({"codex"}, fineDi(b.conGit)).codice, 0);
    EXPECT_EQ(b.righe(), (Righe{b.fine("codex", b.conGit), "codex " + b.conGit + ": niente di cambiato",
                                b.fine("codex", b.conGit)}));
    const auto dopo = FineLavoro::leggiRicordo(b.conGit);
    ASSERT_TRUE(dopo && dopo->impronta);
    EXPECT_NE(dopo->impronta, prima->impronta);
    // Git keeps the history: no copies of such a project, and no copy state.
    EXPECT_FALSE(fs::exists(Copia::cartella(b.conGit)));
    EXPECT_FALSE(FineLavoro::ultimoLavoro(b.conGit)->copia);
}

TEST(ProgrammaFine, FineSessioneCodexInSfondo) {
    Banco b;
    const std::string messaggio =
        json{{"session_id", "019a"}, {"cwd", b.conGit}, {"hook_event_name", "SessionEnd"}}.dump();
    const auto e = b.avvia({"codex"}, messaggio);
    ASSERT_EQ(e.codice, 0);
    EXPECT_EQ(e.uscita, "");
    // The check runs in the detached process and finishes shortly after.
    for (int i = 0; i < 2000 && !FineLavoro::leggiRicordo(b.conGit); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(FineLavoro::leggiRicordo(b.conGit));
    for (int i = 0; i < 500 && b.righe().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(b.righe(), Righe{b.fine("codex", b.conGit)});
}

// A project that was large at its last comparison is checked by the program started again
// with huge pages where the system gives them: the message and the reply go through it
// whole, and without that start the check is the same.
TEST(ProgrammaFine, ProgettoGrandeConLoStessoMessaggio) {
    Banco b;
    // Its record of pairs read says large; damaged, it reads as empty.
    prove::scrivi(FineLavoro::fileLetture(b.senzaGit), std::string(8u << 20, 'x'));
    const auto messaggio = [](const std::string& cartella) {
        // Longer than a pipe holds.
        return json{{"conversation_id", "c1"},
                    {"workspace_roots", {cartella}},
                    {"hook_event_name", "stop"},
                    {"riempitivo", std::string(300000, 'r')}}
            .dump();
    };
    EXPECT_TRUE(FineLavoro::controlloGrande(messaggio(b.senzaGit)));
    EXPECT_TRUE(FineLavoro::controlloGrande(messaggio(b.progetti)));
    EXPECT_FALSE(FineLavoro::controlloGrande(messaggio(b.conGit)));
    EXPECT_FALSE(FineLavoro::controlloGrande(messaggio(b.altrove)));
    EXPECT_FALSE(FineLavoro::controlloGrande("non è json"));

    for (const char* impostazioni : {"", "glibc.malloc.hugetlb=0"}) {
        // Each time changed, so that each time it is compared.
        prove::scrivi(b.senzaGit + "/testo.md", impostazioni);
        b.amb.imposta("GLIBC_TUNABLES",
                      *impostazioni ? std::optional<std::string>(impostazioni) : std::nullopt);
        prove::scrivi(FineLavoro::fileLetture(b.senzaGit), std::string(8u << 20, 'x'));
        fs::remove(b.log());
        const auto e = b.avvia({"cursor"}, messaggio(b.senzaGit));
        EXPECT_EQ(e.codice, 0);
        EXPECT_EQ(e.uscita, "{}\n");
        EXPECT_EQ(e.errori, "");
        EXPECT_EQ(b.righe(), Righe{b.fine("cursor", b.senzaGit)}) << impostazioni;
    }
    // The comparison wrote the project's true record: no longer large.
    EXPECT_FALSE(FineLavoro::controlloGrande(messaggio(b.senzaGit)));
}
