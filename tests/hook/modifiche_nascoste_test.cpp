// Edits that the index hides from Git's status: a file marked assume-unchanged or
// skip-worktree, or edited in place, same size, with its time put back where the repository
// looks only at sizes and seconds. The end of a session finds each, and so does the file
// state that the project window shows; a sparse checkout's absent files are no edit.
#include "banco.h"
#include "base/controlli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

using namespace velmora;
using prova_hook::aggiungiConfig;
using prova_hook::Banco;
using prova_hook::fineDi;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Rewrites the file with other bytes of the same size, and puts its times back.
void riscriviUgualeMisura(const std::string& percorso, const std::string& testo) {
    struct stat st {};
    ASSERT_EQ(::stat(percorso.c_str(), &st), 0);
    ASSERT_EQ(static_cast<size_t>(st.st_size), testo.size());
    prove::scrivi(percorso, testo);
    const utimbuf tempi{st.st_atime, st.st_mtime};
    ASSERT_EQ(::utime(percorso.c_str(), &tempi), 0);
}

} // namespace

TEST(ModificheNascoste, TrovateDaFineSessioneEDalloStato) {
    struct Caso {
        const char* nome;
        std::function<void(const prove::RepoProva&)> nascondi;
        std::function<void(const prove::RepoProva&)> modifica;
        std::vector<std::string> modificati, cancellati;
    };
    const auto marca = [](const char* segno) {
        return [=](const prove::RepoProva& r) { r.git({"update-index", segno, "a.txt"}); };
    };
    const auto cambia = [](const prove::RepoProva& r) { riscriviUgualeMisura(r / "a.txt", "b\n"); };
    const Caso casi[] = {
        {"assume-unchanged", marca("--assume-unchanged"), cambia, {"a.txt"}, {}},
        {"skip-worktree", marca("--skip-worktree"), cambia, {"a.txt"}, {}},
        {"assume-unchanged, removed", marca("--assume-unchanged"),
         [](const prove::RepoProva& r) { fs::remove(r / "a.txt"); }, {}, {"a.txt"}},
        // The index rewritten once the file's times lie clearly behind, so that plain Git
        // does not read the file again to be sure.
        {"sizes and seconds only",
         [](const prove::RepoProva& r) {
             aggiungiConfig(r, "[core]\n\tcheckStat = minimal\n\ttrustctime = false\n");
             prove::invecchia();
             r.git({"update-index", "--really-refresh"});
         },
         cambia, {"a.txt"}, {}},
        // A sparse checkout leaves the file out: nothing was edited.
        {"skip-worktree, absent", marca("--skip-worktree"), [](const prove::RepoProva& r) { fs::remove(r / "a.txt"); },
         {}, {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Banco b;
        const prove::RepoProva repo(b.conGit);
        c.nascondi(repo);
        Righe prima;
        ASSERT_NO_FATAL_FAILURE(b.primaFine(prima));
        c.modifica(repo);
        ASSERT_EQ(repo.git({"status", "--porcelain"}), "") << "plain Git sees the edit";

        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        const bool cambiato = !c.modificati.empty() || !c.cancellati.empty();
        EXPECT_EQ(b.righe(), Righe{cambiato ? b.fine("claude", b.conGit) : "claude " + b.conGit + ": niente di cambiato"});
        const auto stato = Controlli::statoFile(b.conGit);
        ASSERT_TRUE(stato.git);
        EXPECT_EQ(stato.git->modificati, c.modificati);
        EXPECT_EQ(stato.git->cancellati, c.cancellati);
    }
}
