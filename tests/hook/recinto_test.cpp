// The kernel's fence around the hook's Git runs: each run says once how it came out, and
// where the kernel offers one that cannot be made, Git is not run and the project is logged
// as not checked with the reason.
#include "banco.h"
#include "base/elenco.h"
#include "piattaforma/recinto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// The line a run with Git adds once: the state of the kernel's fence on this machine.
std::string rigaRecinto(const std::string& ai) {
    const int v = Piattaforma::versioneRecinto();
    return ai + " recinto di Git: " +
           (v > 0 ? "attivo (Landlock " + std::to_string(v) + ")" : std::string("assente, il kernel non offre Landlock"));
}

} // namespace

// Many Git runs, one line; a project without Git adds none.
TEST(RecintoGit, UnaRigaPerCorsa) {
    Banco b;
    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
    EXPECT_EQ(b.righe(true), (Righe{b.fine("claude", b.conGit), rigaRecinto("claude")}));
    fs::remove(b.log());
    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.senzaGit)).codice, 0);
    EXPECT_EQ(b.righe(true), Righe{b.fine("claude", b.senzaGit)});
}

// Where the kernel offers a fence that cannot be made (a folder on the way to a never-open
// folder cannot be listed, so what else it holds cannot be let through), Git is not run: the
// project is logged as not checked with the reason, and the run's line on the fence says so.
// Mended, the fence is made, and named.
TEST(RecintoGit, CheNonSiCostruisceFermaGit) {
    if (Piattaforma::versioneRecinto() == 0) GTEST_SKIP() << "the kernel offers no fence";
    Banco b;
    const prove::RepoProva repo(b.conGit);
    Righe prima;
    ASSERT_NO_FATAL_FAILURE(b.primaFine(prima));
    const std::string su = b.amb.casa() + "/su";
    fs::create_directories(su + "/chiusa");
    prove::scrivi(Base::fileMaiAprire(), R"({")" + su + R"(": ["chiusa"]})");
    fs::permissions(su, fs::perms::owner_write | fs::perms::owner_exec);
    repo.scrivi("a.txt", "cambiato\n");

    const auto esito = prove::senzaScavalcarePermessi([&] {
        if (b.avvia({"claude"}, fineDi(b.conGit)).codice != 0) throw std::runtime_error("uscito male");
    });
    fs::permissions(su, fs::perms::owner_all);
    if (!esito) GTEST_SKIP() << "root's power over permissions cannot be given up here";
    EXPECT_EQ(*esito, 0);
    const std::string perche = "la cartella " + su + " non si legge";
    EXPECT_THAT(b.righe(true),
                ElementsAre(StartsWith("claude " + b.conGit +
                                       ": non controllato, il recinto del kernel per Git non si costruisce: " + perche),
                            StartsWith("claude recinto di Git: non costruito, Git non avviato: " + perche)));
    EXPECT_EQ(b.record(b.conGit), prima);

    fs::remove(b.log());
    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
    EXPECT_EQ(b.righe(true), (Righe{b.fine("claude", b.conGit), rigaRecinto("claude")}));
}
