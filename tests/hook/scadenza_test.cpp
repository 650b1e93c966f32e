// The deadline bounds the whole end of a session, the check's own work too: a comparison
// that would read for minutes is cut where it stands a short grace after the deadline; the
// project is logged as not checked, its record of findings stays as it was, and the agent
// gets its reply and hears of it on standard error, as of any other failure.
#include "banco.h"
#include "base/copia.h"
#include "base/file.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(Scadenza, ControlloCheNonFinisceInTempo) {
    Banco b;
    b.registra({{b.rifA, {b.senzaGit}}});
    ASSERT_EQ(b.avvia({"cursor"}, fineDi(b.senzaGit)).codice, 0);
    const auto prima = b.record(b.senzaGit);
    fs::remove(b.log());
    // A pair of equal size that differs only in its last byte, which a comparison reads
    // whole: minutes of reading. Sparse, so it takes no disk.
    for (const auto& [cartella, ultimo] : {std::pair{b.senzaGit, 'p'}, std::pair{b.rifA, 'r'}}) {
        std::ofstream f(cartella + "/dati.bin", std::ios::binary);
        f.seekp((256ll << 30) - 1);
        f.put(ultimo);
        ASSERT_TRUE(f) << "this file system holds no such file";
    }
    b.amb.imposta("VELMORA_ATTESA_GIT", "1");
    const auto e = b.avvia({"cursor"}, fineDi(b.senzaGit));
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(e.uscita, "{}\n");
    const std::string riga = "cursor " + b.senzaGit + ": non controllato, il controllo non è finito in tempo";
    EXPECT_EQ(b.righe(), Righe{riga});
    EXPECT_EQ(e.errori, "velmora-hook: " + riga + "\n");
    EXPECT_EQ(b.record(b.senzaGit).front(), prima.front());
}

// A start whose copy the deadline cuts: its end cannot tell which files vanished during the
// work, and says so, rather than put down to the agent a file the user removed before it.
TEST(Scadenza, CopiaDiInizioCheNonFinisceInTempo) {
    Banco b;
    b.registra({{b.rifA, {b.senzaGit}}});
    // After a second start the copy it replaced waits to be reused by the next one.
    for (const auto& argomenti : {std::vector<std::string>{"claude", "inizio"}, {"claude"}, {"claude", "inizio"}})
        ASSERT_EQ(b.avvia(argomenti, fineDi(b.senzaGit)).codice, 0);
    fs::remove(b.senzaGit + "/testo.md");
    fs::remove(b.log());
    // Locked by another run, that copy holds the next start until its deadline.
    File::Descrittore inUso(::open((Copia::cartella(b.senzaGit) + "/.riuso-inizio").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(inUso.aperto());
    ASSERT_EQ(::flock(inUso.fd(), LOCK_EX), 0);
    b.amb.imposta("VELMORA_ATTESA_GIT", "1");
    // An agent that reads no reply hears of it by the exit status too.
    const auto cut = b.avvia({"claude", "inizio"}, fineDi(b.senzaGit));
    const std::string riga = "claude " + b.senzaGit + ": copia dei file prima del lavoro non finita in tempo";
    EXPECT_EQ(cut.codice, 1);
    EXPECT_EQ(cut.errori, "velmora-hook: " + riga + "\n");
    EXPECT_EQ(b.righe(), Righe{riga});

    inUso = File::Descrittore();
    b.amb.imposta("VELMORA_ATTESA_GIT", "600");
    fs::remove(b.log());
    EXPECT_EQ(b.avvia({"claude"}, fineDi(b.senzaGit)).codice, 0);
    EXPECT_THAT(b.righe(), testing::Contains("claude " + b.senzaGit +
                                             ": copia dei file di inizio lavoro mancante, i file spariti non si "
                                             "possono sapere"));
}
