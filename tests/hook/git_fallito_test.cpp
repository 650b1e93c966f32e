// Git failing on a repository is no answer: the end of the session logs the project as not
// checked with the reason, keeps its records, never takes it for a project without Git, and
// checks it as before once the fault is gone.
#include "banco.h"
#include "agenti/ricordo.h"
#include "base/copia.h"
#include "base/fine_lavoro_nomi.h"
#include "base/percorsi.h"
#include "support/git_ostile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::aggiungiConfig;
using prova_hook::Banco;
using prova_hook::fineDi;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Makes the repository's configuration include `file`; gives what takes it back out.
std::function<void()> inclusione(const prove::RepoProva& r, const std::string& file) {
    const std::string config = prove::leggi(r / ".git/config");
    aggiungiConfig(r, "[include]\n\tpath = " + file + "\n");
    return [=] { prove::scrivi(r / ".git/config", config); };
}

} // namespace

TEST(GitFallito, ProgettoNonControllato) {
    struct Caso {
        const char* nome;
        // Brings the fault about; gives the start of the log line's reason, and how to mend it.
        std::function<std::pair<std::string, std::function<void()>>(const Banco&, const prove::RepoProva&)> guasta;
    };
    const Caso casi[] = {
        {"a damaged index",
         [](const Banco&, const prove::RepoProva& r) {
             const std::string indice = prove::leggi(r / ".git/index");
             prove::scrivi(r / ".git/index", indice.substr(0, 20));
             return std::pair<std::string, std::function<void()>>{
                 "Git si è fermato con un errore: ", [=] { prove::scrivi(r / ".git/index", indice); }};
         }},
        {"an include naming a folder",
         [](const Banco& b, const prove::RepoProva& r) {
             const std::string cartella = b.amb.radice() + "/impostazioni";
             fs::create_directories(cartella);
             return std::pair<std::string, std::function<void()>>{"la configurazione di Git non si legge: " + cartella,
                                                                   inclusione(r, cartella)};
         }},
        // Nine small files, each including the next four times: within Git's depth, and
        // minutes of reading.
        {"includes that fan out",
         [](const Banco& b, const prove::RepoProva& r) {
             const std::string c = b.amb.radice() + "/ventaglio";
             for (int i = 1; i <= 9; ++i) {
                 std::string testo = "[core]\n\tquotepath = off\n";
                 if (i < 9)
                     for (int k = 0; k < 4; ++k) testo += "[include]\n\tpath = " + std::to_string(i + 1) + "\n";
                 prove::scrivi(c + "/" + std::to_string(i), testo);
             }
             return std::pair<std::string, std::function<void()>>{"la configurazione di Git include troppi file: ",
                                                                   inclusione(r, c + "/1")};
         }},
#if defined(__linux__)
        // An ignore file larger than the memory a run of Git may take, which Git reads whole:
        // it stops at once instead of taking the machine's memory. Sparse, so it takes no disk.
        {"an ignore file past Git's memory",
         [](const Banco&, const prove::RepoProva& r) {
             const std::string esclusi = r / ".git/info/exclude";
             prove::scrivi(esclusi, "");
             fs::resize_file(esclusi, 3ull << 30);
             return std::pair<std::string, std::function<void()>>{"Git si è fermato con un errore: ",
                                                                   [=] { fs::remove(esclusi); }};
         }},
#endif
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Banco b;
        const prove::RepoProva repo(b.conGit);
        Righe prima;
        ASSERT_NO_FATAL_FAILURE(b.primaFine(prima));

        const auto [perche, ripara] = c.guasta(b, repo);
        repo.scrivi("a.txt", "cambiato\n");
        const auto e = b.avvia({"claude"}, fineDi(b.conGit));
        EXPECT_EQ(e.codice, 0);
        EXPECT_LT(e.secondi, 20);
        EXPECT_THAT(b.righe(), ElementsAre(StartsWith("claude " + b.conGit + ": non controllato, " + perche)));
        EXPECT_EQ(b.record(b.conGit), prima);
        EXPECT_FALSE(Copia::leggi(b.conGit, "controllo")) << "taken for a project without Git";

        // Mended, the change is found.
        fs::remove(b.log());
        ripara();
        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        EXPECT_EQ(b.righe(), Righe{b.fine("claude", b.conGit)});
    }
}

// Filters whose switching off, named one by one, would pass the kernel's limit on a
// program's environment: one with a name of 131,100 bytes, and 20,000 of them. Git still
// runs, every filter stays off (a spy stands for one), and a change is found.
TEST(GitFallito, FiltriOltreIlLimiteDelKernel) {
    const std::string lungo(131'100, 'f');
    std::string molti;
    for (int i = 0; i < 20'000; ++i) molti += "[filter \"f" + std::to_string(i) + "\"]\n\tclean = falso\n";
    for (const std::string& filtri : {"[filter \"" + lungo + "\"]\n\tclean = falso\n", molti}) {
        SCOPED_TRACE(filtri.size());
        Banco b;
        const prove::RepoProva repo(b.conGit);
        const std::string spia = b.amb.radice() + "/spia.txt";
        repo.scrivi(".gitattributes", "*.txt filter=spia\n");
        repo.commit("attributi", "2024-03-02T10:00:00+01:00");
        aggiungiConfig(repo, filtri + "[filter \"spia\"]\n\tclean = " + Percorso::cartella(VELMORA_BIN) +
                                 "/tests/programmi/spia " + spia + " filtro\n");
        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        repo.scrivi("a.txt", "cambiato\n");
        prove::toccaTracciati(repo);
        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        EXPECT_EQ(b.righe(), (Righe{b.fine("claude", b.conGit), b.fine("claude", b.conGit)}));
        EXPECT_FALSE(fs::exists(spia));
    }
}
