// The fence the kernel keeps around Git's runs: whatever a repository or a command asks, Git
// opens nothing in a never-open folder, writes nothing and starts no other program, with no
// look ahead at what it would read.
#include "base/elenco.h"
#include "base/esegui.h"
#include "base/git.h"
#include "piattaforma/recinto.h"
#include "support/git_ostile.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

// A repository with a tracked and an untracked file, beside the never-open folder "chiusa"
// (a configuration file and a text in it) and, inside the repository, the never-open folder
// "dentro".
struct Banco {
    prove::AmbienteProva amb;
    prove::RepoProva repo{amb.casa() + "/lavori/sito"};
    std::string chiusa = amb.casa() + "/chiusa", dentro = repo / "dentro";

    Banco() {
        repo.scrivi("a.txt", "a\n");
        repo.scrivi("dentro/segreto.txt", "segreto\n");
        repo.commit("primo", "2024-03-01T10:00:00+01:00");
        repo.scrivi("nuovo.txt", "nuovo\n");
        prove::scrivi(chiusa + "/config", "[core]\n\tsegreto = si\n");
        prove::scrivi(chiusa + "/testo.txt", "segreto\n");
        prove::scrivi(Base::fileMaiAprire(), R"({")" + amb.casa() + R"(": ["chiusa"], ")" + repo.percorso() +
                                                 R"(": ["dentro"]})");
    }

    // Git run on the repository as the system runs it, fenced or not, with nothing looked at
    // before: the arguments go to Git as they are.
    std::optional<Base::Uscita> git(const std::vector<std::string>& argomenti, bool recintato = true) const {
        std::vector<std::string> a{"-C", repo.percorso()};
        a.insert(a.end(), argomenti.begin(), argomenti.end());
        return Base::esegui(Base::programmaGit(), a,
                            {.attesa = 30, .recinto = recintato ? Base::recintoGit(repo.percorso()) : nullptr});
    }
};

} // namespace

TEST(Recinto, GitNonApreLeCartelleMaiAperte) {
    if (Piattaforma::versioneRecinto() == 0) GTEST_SKIP() << "the kernel offers no fence";
    Banco b;
    ASSERT_TRUE(Base::recintoGit(b.repo.percorso()));
    prove::Sentinella sentinella({b.chiusa, b.dentro});
    struct Caso {
        const char* nome;
        std::vector<std::string> argomenti;
    };
    const Caso casi[] = {
        {"an include", {"-c", "include.path=" + b.chiusa + "/config", "config", "--get", "core.segreto"}},
        {"a file read by path", {"hash-object", b.chiusa + "/testo.txt"}},
        {"an attributes file", {"-c", "core.attributesFile=" + b.chiusa + "/testo.txt", "check-attr", "-a", "a.txt"}},
        {"a file inside the work tree", {"hash-object", "dentro/segreto.txt"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Plain Git opens it...
        const auto libero = b.git(c.argomenti, false);
        ASSERT_TRUE(libero);
        EXPECT_EQ(libero->codice, 0) << libero->errori;
        ASSERT_THAT(sentinella.aperte(), Not(IsEmpty()));
        // ...and fenced it cannot (Git goes on without an attributes file it cannot read).
        ASSERT_TRUE(b.git(c.argomenti));
        EXPECT_THAT(sentinella.aperte(), IsEmpty());
    }
}

// Fenced, Git does what the checks ask of it: it reads the repository and lists the work
// tree, which a never-open folder inside does not keep it from (keeping that folder out is
// the runs' own pathspecs' job), but it writes nothing and starts nothing of the repository's.
TEST(Recinto, GitLeggeMaNonScriveNeAvviaAltri) {
    if (Piattaforma::versioneRecinto() == 0) GTEST_SKIP() << "the kernel offers no fence";
    Banco b;
    auto u = b.git({"status", "--porcelain=v1", "-uall", "--", ".", ":(exclude)dentro"});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    EXPECT_EQ(u->testo, "?? nuovo.txt\n");
    u = b.git({"log", "--format=%s"});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->testo, "primo\n");

    const std::string segno = b.amb.radice() + "/segno";
    struct Caso {
        const char* nome;
        std::vector<std::string> argomenti;
        std::string lasciato; // what plain Git leaves, "" for the index (changed in place)
    };
    const Caso casi[] = {
        {"a reference", {"update-ref", "refs/heads/altro", "HEAD"}, b.repo / ".git/refs/heads/altro"},
        {"the index", {"add", "nuovo.txt"}, ""},
        {"a program of the configuration", {"-c", "alias.fai=!touch " + segno, "fai"}, segno},
        {"a file", {"log", "--output=" + segno + "-log"}, segno + "-log"},
    };
    const std::string indice = prove::leggi(b.repo / ".git/index");
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        u = b.git(c.argomenti);
        ASSERT_TRUE(u);
        EXPECT_NE(u->codice, 0);
        if (!c.lasciato.empty()) {
            EXPECT_FALSE(fs::exists(c.lasciato));
        }
    }
    EXPECT_EQ(prove::leggi(b.repo / ".git/index"), indice);
    // Plain Git does each.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        u = b.git(c.argomenti, false);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->codice, 0) << u->errori;
        if (!c.lasciato.empty()) {
            EXPECT_TRUE(fs::exists(c.lasciato));
        }
    }
    EXPECT_NE(prove::leggi(b.repo / ".git/index"), indice);
}
