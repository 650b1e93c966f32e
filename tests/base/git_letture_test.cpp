// The look ahead at what Git reads where no kernel fence keeps Git out of the never-open
// folders: what Git may open one by one (a loose object) and every ".git" it meets in the
// work tree are looked at before it runs. A fenced run leaves them to the kernel.
#include "base/elenco.h"
#include "base/git_letture.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "support/git_ostile.h"
#include "support/montaggio.h"
#include "support/prove.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fs = std::filesystem;

TEST(LettureGit, SenzaRecintoOgniViaVerso) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    using Rifiuto = Base::RifiutoGit;
    struct Caso {
        const char* nome;
        // Makes the repository lead there; gives what the look ahead must answer unfenced.
        std::function<Rifiuto(const prove::RepoProva&, const std::string& chiusa)> prepara;
    };
    const auto sottomodulo = [](const prove::RepoProva& r) {
        r.sottomodulo(Percorso::cartella(r.percorso()) + "/origine", "modulo");
    };
    const Caso casi[] = {
        {"a loose object",
         [](const prove::RepoProva& r, const std::string& chiusa) {
             const std::string h = Testo::senzaBianchi(r.git({"rev-parse", "HEAD"}));
             const std::string oggetto = r / (".git/objects/" + h.substr(0, 2) + "/" + h.substr(2));
             fs::rename(oggetto, chiusa + "/oggetto");
             fs::create_symlink(chiusa + "/oggetto", oggetto);
             return Rifiuto{Rifiuto::Tipo::vietata, oggetto};
         }},
        // Git follows the index's submodules, whatever ".gitmodules" says.
        {"a submodule that .gitmodules does not name",
         [&](const prove::RepoProva& r, const std::string& chiusa) {
             sottomodulo(r);
             r.git({"rm", "-q", ".gitmodules"});
             r.commit("senza .gitmodules", "2024-03-03T10:00:00+01:00");
             fs::rename(r / ".git/modules/modulo", chiusa + "/modulo.git");
             prove::scrivi(r / "modulo/.git", "gitdir: " + chiusa + "/modulo.git\n");
             return Rifiuto{Rifiuto::Tipo::vietata, r / "modulo/.git"};
         }},
        // An untracked one: a status tells whether it holds a repository.
        {"a repository inside the work tree",
         [](const prove::RepoProva& r, const std::string& chiusa) {
             prove::gitIn(chiusa, {"init", "-q", "--bare", "dentro.git"});
             prove::scrivi(r / "annidato/.git", "gitdir: " + chiusa + "/dentro.git\n");
             return Rifiuto{Rifiuto::Tipo::vietata, r / "annidato/.git"};
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        prove::AmbienteProva amb;
        const prove::RepoProva repo(Base::reale(amb.radice()) + "/lavoro/sito");
        repo.scrivi("a.txt", "a\n");
        repo.commit("primo", "2024-03-01T10:00:00+01:00");
        const std::string chiusa = Base::reale(amb.casa()) + "/chiusa";
        fs::create_directories(chiusa);
        const Rifiuto atteso = c.prepara(repo, chiusa);
        prove::scrivi(Base::fileMaiAprire(), R"({")" + Base::reale(amb.casa()) + R"(": ["chiusa"]})");
        prove::Sentinella sentinella({chiusa});
        try {
            prove::gitIn(repo.percorso(), {"status", "--porcelain", "-uall"});
        } catch (const std::runtime_error&) {
        }
        ASSERT_THAT(sentinella.aperte(), Not(IsEmpty())) << "plain Git does not go there";

        const Base::LuoghiGit luoghi{repo.percorso(), repo / ".git", repo / ".git"};
        const auto vietate = Base::cartelleVietate();
        EXPECT_EQ(Base::lettureGit(luoghi, vietate, {.recinto = false}).rifiuto, atteso);
        EXPECT_EQ(Base::lettureGit(luoghi, vietate, {.recinto = true}).rifiuto, std::nullopt);
        EXPECT_THAT(sentinella.aperte(), IsEmpty());
    }
}

// A never-open folder inside the work tree under a name the list does not spell (a mount
// here; a file system that folds case does the same): no exclusion by name keeps Git out of
// it, so unfenced Git is not run.
TEST(LettureGit, SenzaRecintoUnaCartellaMaiApertaSottoUnAltroNome) {
    prove::AmbienteProva amb;
    const prove::RepoProva repo(Base::reale(amb.radice()) + "/lavoro/sito");
    repo.scrivi("a.txt", "a\n");
    repo.commit("primo", "2024-03-01T10:00:00+01:00");
    const std::string chiusa = Base::reale(amb.casa()) + "/chiusa", vista = repo / "vista";
    prove::scrivi(chiusa + "/testo.txt", "segreto\n");
    const Base::Vietate vietate({chiusa});
    const Base::LuoghiGit luoghi{repo.percorso(), repo / ".git", repo / ".git"};
    const auto esito = prove::conMontaggio(chiusa, vista, [&] {
        if (Base::lettureGit(luoghi, vietate, {.recinto = false}).rifiuto !=
            Base::RifiutoGit{Base::RifiutoGit::Tipo::vietata, vista})
            throw std::runtime_error("Git would run");
        if (Base::lettureGit(luoghi, vietate, {.recinto = true}).rifiuto) throw std::runtime_error("fenced, refused");
    });
    if (!esito) GTEST_SKIP() << "this system lets no folder be mounted";
    EXPECT_EQ(*esito, 0);
}

// More entries than the look ahead goes through: unfenced, what lies past them is not known,
// and Git is not run; the fence makes do without that look.
TEST(LettureGit, SenzaRecintoOltreIlLimiteNonSiCorre) {
    prove::AmbienteProva amb;
    const prove::RepoProva repo(Base::reale(amb.radice()) + "/lavoro/sito");
    repo.scrivi("a.txt", "a\n");
    repo.commit("primo", "2024-03-01T10:00:00+01:00");
    const std::string molti = repo / "molti";
    fs::create_directories(molti);
    for (int i = 0; i < 100'001; ++i) {
        const int fd = ::open((molti + "/" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const Base::LuoghiGit luoghi{repo.percorso(), repo / ".git", repo / ".git"};
    EXPECT_EQ(Base::lettureGit(luoghi, {}, {.recinto = false}).rifiuto,
              (Base::RifiutoGit{Base::RifiutoGit::Tipo::troppe, molti}));
    EXPECT_EQ(Base::lettureGit(luoghi, {}, {.recinto = true}).rifiuto, std::nullopt);
    // A look at the history alone does not go through the work tree.
    EXPECT_EQ(Base::lettureGit(luoghi, {}, {.recinto = false, .lavoro = false}).rifiuto, std::nullopt);
}
