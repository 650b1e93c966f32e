// The end of a session, as the agents run it, on repositories that try to make Git start
// programs or enter never-open folders.
#include "banco.h"
#include "base/controlli.h"
#include "base/copia.h"
#include "base/elenco.h"
#include "agenti/ricordo.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "support/git_ostile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using ::testing::IsEmpty;
using ::testing::Not;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(GitOstile, FineSessioneSenzaProgrammiDelRepository) {
    Banco b;
    prove::RepoOstile h(b.amb.casa() + "/lavori", b.amb.radice() + "/spie");
    b.registra({{h.riferimento, {h.progetto}}});
    // Under plain Git the repository's settings start the spy, each of them.
    ASSERT_EQ(h.conGitSemplice(), prove::RepoOstile::tutte());

    h.repo.scrivi("sito/pagina.html", "<main>cambiata</main>\n");
    h.sporca();
    ASSERT_EQ(b.avvia({"claude"}, fineDi(h.progetto)).codice, 0);
    EXPECT_THAT(h.corse(), IsEmpty());
    // The check went through Git to its finding: the notebook's applied news, whose
    // commit Git was asked about, is not in the project's files.
    EXPECT_EQ(b.righe(), Righe{"claude " + h.progetto + ": 1 segnalazioni, 0 nuove"});
}

TEST(GitOstile, FineSessioneSenzaAprireLaCartellaMaiAperta) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    Banco b;
    const prove::RepoProva repo(b.conGit);
    const auto chiuse = prove::conCartellaChiusa(repo);
    prove::Sentinella sentinella(chiuse);
    // Plain Git's search for untracked files opens both.
    repo.git({"status", "--porcelain=v1", "-z", "-uall"});
    ASSERT_EQ(sentinella.aperte(), std::set<std::string>(chiuse.begin(), chiuse.end()));

    prove::toccaTracciati(repo);
    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
    EXPECT_EQ(b.righe(), Righe{b.fine("claude", b.conGit)});
}

TEST(GitOstile, FineSessioneConGitInUnaCartellaMaiAperta) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    Banco b;
    const auto progetti = prove::progettiConGitChiuso(b.amb.casa() + "/lavori");
    b.registra({{b.rifA, {progetti[0].progetto, progetti[1].progetto}}});
    for (const auto& p : progetti) {
        prove::Sentinella sentinella({p.chiusa});
        prove::gitIn(p.progetto, {"status", "--porcelain=v1", "-z", "-uall"});
        ASSERT_THAT(sentinella.aperte(), Not(IsEmpty())) << p.progetto;

        std::filesystem::remove(b.log());
        ASSERT_EQ(b.avvia({"claude"}, fineDi(p.progetto)).codice, 0);
        EXPECT_THAT(sentinella.aperte(), IsEmpty()) << p.progetto;
        EXPECT_EQ(b.righe(), Righe{b.fine("claude", p.progetto)});
        // Checked as a project without Git: with a copy of its own.
        EXPECT_TRUE(Copia::leggi(p.progetto, "controllo")) << p.progetto;
    }
}

// Files a repository's settings name for Git to read, in a never-open folder (each in a
// folder of its own): plain Git opens each; the end of a session, and the file state that
// the application's project window shows (whose last-commit run reads the mail map), open
// none, and still check the project.
TEST(GitOstile, FileNominatiDalleImpostazioniInUnaCartellaMaiAperta) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    Banco b;
    const prove::RepoProva repo(b.conGit);
    const std::string chiusa = b.amb.casa() + "/chiusa";
    std::set<std::string> cartelle;
    for (const std::string chiave : {"core.attributesFile", "core.excludesFile", "mailmap.file", "diff.orderFile"}) {
        const std::string cartella = chiusa + "/" + chiave;
        prove::scrivi(cartella + "/file", "*.txt\n");
        repo.git({"config", chiave, cartella + "/file"});
        cartelle.insert(cartella);
    }
    prove::scrivi(Base::fileMaiAprire(), R"({")" + b.amb.casa() + R"(": ["chiusa"]})");
    prove::Sentinella sentinella({chiusa});
    prove::toccaTracciati(repo);
    repo.git({"status", "--porcelain=v1", "-z", "-uall"});
    repo.git({"log", "--name-only", "--format=%ad|%s"});
    ASSERT_EQ(sentinella.aperte(), cartelle);

    repo.scrivi("b.txt", "nuovo\n");
    prove::toccaTracciati(repo);
    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
    const auto stato = Controlli::statoFile(b.conGit);
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
    EXPECT_EQ(b.righe(), Righe{b.fine("claude", b.conGit)});
    ASSERT_TRUE(stato.git);
    EXPECT_EQ(stato.git->nuovi, Righe{"b.txt"});
    EXPECT_TRUE(stato.git->ultimo_commit);
}

// An include into a never-open folder, plain or conditional, absolute or relative to the
// configuration file: Git, which cannot be kept from it, is not run there at all (plain
// Git opens it); the end of a session says so and checks nothing.
TEST(GitOstile, InclusioneDaUnaCartellaMaiAperta) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    for (const bool relativa : {false, true}) {
        for (const std::string chiave : {"include.path", "includeIf.onbranch:main.path"}) {
            SCOPED_TRACE(chiave + (relativa ? ", relative" : ""));
            Banco b;
            const prove::RepoProva repo(b.conGit);
            const std::string chiusa = b.amb.casa() + "/chiusa", incluso = chiusa + "/impostazioni";
            prove::scrivi(incluso, "[core]\n\tquotepath = off\n");
            repo.git({"config", chiave, relativa ? Base::relativo(incluso, repo / ".git") : incluso});
            prove::scrivi(Base::fileMaiAprire(), R"({")" + b.amb.casa() + R"(": ["chiusa"]})");
            prove::Sentinella sentinella({chiusa});
            repo.git({"status", "--porcelain=v1", "-z", "-uall"});
            ASSERT_EQ(sentinella.aperte(), std::set<std::string>{chiusa});

            ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
            EXPECT_FALSE(Base::git(b.conGit, {"rev-parse", "HEAD"}));
            EXPECT_THAT(sentinella.aperte(), IsEmpty());
            EXPECT_EQ(b.righe(), Righe{"claude " + b.conGit +
                                       ": non controllato, Git aprirebbe un file in una cartella mai aperta: " +
                                       b.conGit + "/.git/config"});
            EXPECT_FALSE(fs::exists(FineLavoro::fileRicordo(b.conGit)));
        }
    }
}
