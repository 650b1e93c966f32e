// Named pipes where Git reads a file: the end of a session is never held by one, and
// nothing the hook starts outlives it, however it ends.
#include "banco.h"
#include "agenti/ricordo.h"
#include "base/fine_lavoro_nomi.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "piattaforma/recinto.h"
#include "support/git_ostile.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using prove::entro;

namespace {

// Git processes still running on the work tree (as the hook starts them: --work-tree=...),
// or only those running `comando`.
int gitSu(const std::string& cima, const std::string& comando = "") {
    const std::string segno = "\n--work-tree=" + Base::reale(cima) + "\n";
    int n = 0;
    DIR* d = ::opendir("/proc");
    if (!d) return 0;
    while (const dirent* e = ::readdir(d)) {
        std::string riga = prove::leggi(std::string("/proc/") + e->d_name + "/cmdline");
        std::replace(riga.begin(), riga.end(), '\0', '\n');
        if (riga.find(segno) != std::string::npos &&
            (comando.empty() || riga.find("\n" + comando + "\n") != std::string::npos))
            ++n;
    }
    ::closedir(d);
    return n;
}

void tubo(const std::string& percorso) {
    fs::create_directories(Percorso::cartella(percorso));
    ASSERT_EQ(::mkfifo(percorso.c_str(), 0600), 0) << percorso;
}

} // namespace

// A pipe where Git reads a file: the end of the session is not held by it (the files that
// settings name and those at the top of the work tree are found before Git runs, those in
// the project's folders while Git waits on them), the project is logged as not checked,
// nothing is announced and its records are kept; without the pipe it is checked again as
// before. A pipe Git never reads, and a setting naming "/dev/null", change nothing.
TEST(PipeDiGit, ProgettoNonControllato) {
    struct Caso {
        const char* nome;
        std::function<std::string(const Banco&, const prove::RepoProva&)> prepara; // gives the pipe, or ""
    };
    const auto conImpostazione = [](const char* chiave) {
        return [chiave](const Banco& b, const prove::RepoProva& r) {
            const std::string t = b.amb.radice() + "/tubi/" + chiave;
            tubo(t);
            r.git({"config", chiave, t});
            return t;
        };
    };
    const Caso casi[] = {
        {"a sub-folder's .gitignore",
         [](const Banco&, const prove::RepoProva& r) {
             r.scrivi("sotto/pagina.md", "pagina\n");
             tubo(r / "sotto/.gitignore");
             return r / "sotto/.gitignore";
         }},
        {".gitattributes",
         [](const Banco&, const prove::RepoProva& r) {
             tubo(r / ".gitattributes");
             return r / ".gitattributes";
         }},
        // Git reads it for a file there whose time changed.
        {"a sub-folder's .gitattributes",
         [](const Banco&, const prove::RepoProva& r) {
             r.scrivi("sotto/pagina.md", "pagina\n");
             r.commit("sotto", "2024-03-02T10:00:00+01:00");
             tubo(r / "sotto/.gitattributes");
             prove::toccaTracciati(r);
             return r / "sotto/.gitattributes";
         }},
        {"core.attributesFile", conImpostazione("core.attributesFile")},
        {"core.excludesFile", conImpostazione("core.excludesFile")},
        {"mailmap.file", conImpostazione("mailmap.file")},
        // In a folder Git never looks into: no wait, no matter.
        {"an ignored folder's .gitignore",
         [](const Banco&, const prove::RepoProva& r) {
             r.scrivi(".gitignore", "ignorata/\n");
             r.commit("ignorata", "2024-03-02T10:00:00+01:00");
             tubo(r / "ignorata/.gitignore");
             return std::string();
         }},
        {"core.excludesFile = /dev/null",
         [](const Banco&, const prove::RepoProva& r) {
             r.git({"config", "core.excludesFile", "/dev/null"});
             return std::string();
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Banco b;
        const prove::RepoProva repo(b.conGit);
        Righe prima;
        ASSERT_NO_FATAL_FAILURE(b.primaFine(prima));

        const std::string t = c.prepara(b, repo);
        repo.scrivi("a.txt", "cambiato\n");
        const auto e = b.avvia({"claude"}, fineDi(b.conGit), std::nullopt, 60);
        EXPECT_EQ(e.codice, 0);
        EXPECT_LT(e.secondi, 20) << "the end of the session waited on the pipe";
        EXPECT_TRUE(entro(10s, [&] { return gitSu(b.conGit) == 0; })) << "a Git run was left behind";
        if (t.empty()) {
            EXPECT_EQ(b.righe(), Righe{b.fine("claude", b.conGit)});
            continue;
        }
        EXPECT_EQ(b.righe(), Righe{"claude " + b.conGit +
                                   ": non controllato, Git resterebbe in attesa su una pipe o un dispositivo: " + t});
        EXPECT_EQ(b.record(b.conGit), prima);

        fs::remove(b.log());
        fs::remove(t);
        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        EXPECT_EQ(b.righe(), Righe{b.fine("claude", b.conGit)});
    }
}

// A Git run that waits on a pipe the check does not look for ahead (here a sub-folder's
// .gitignore, looked for only once Git is slow) ends with the hook, whatever ends it: its
// agent's signals, or SIGKILL.
TEST(PipeDiGit, NienteRestaQuandoLHookFinisce) {
    for (const int segnale : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        SCOPED_TRACE(strsignal(segnale));
        Banco b;
        const prove::RepoProva repo(b.conGit);
        repo.scrivi("sotto/pagina.md", "pagina\n");
        tubo(repo / "sotto/.gitignore");
        const std::string messaggio = b.amb.radice() + "/messaggio.json";
        prove::scrivi(messaggio, fineDi(b.conGit));

        const pid_t hook = prova_hook::avviaInFondo({"claude"}, messaggio);
        ASSERT_GT(hook, 0);
        const bool inAttesa = entro(30s, [&] { return gitSu(b.conGit, "status") > 0; });
        ::kill(hook, segnale);
        const int stato = prova_hook::raccogli(hook);
        ASSERT_TRUE(inAttesa) << "Git's status never started on the work tree";
        EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) << "the hook did not end by the signal";
        EXPECT_TRUE(entro(10s, [&] { return gitSu(b.conGit) == 0; })) << "Git outlived the hook";
    }
}

// Pipes in the Git folder, where Git reads its own files, with the hook's deadline for its
// Git runs made short: those the check looks for ahead stop it before Git starts, any other
// ends Git's run at the deadline; either way the end of the session ends in time, logs the
// project as not checked, keeps its records and leaves no Git behind.
TEST(PipeDiGit, NellaCartellaGit) {
    struct Caso {
        const char* nome;
        std::function<void(const prove::RepoProva&)> prepara; // before the first end of session
        std::string relativo;                                 // the pipe, in the repository
        bool vistaPrima = true;                               // looked for ahead
        // The pipe, in the repository, where it depends on the repository's objects.
        std::function<std::string(const prove::RepoProva&)> dove = nullptr;
    };
    const auto modulo = [](const prove::RepoProva& r) {
        r.sottomodulo(Percorso::cartella(r.percorso()) + "/origine", "modulo");
    };
    const Caso casi[] = {
        {"HEAD", nullptr, ".git/HEAD"},
        {"packed-refs", nullptr, ".git/packed-refs"},
        {"a loose reference", nullptr, ".git/refs/heads/main"},
        {"commondir", nullptr, ".git/commondir"},
        {"index", nullptr, ".git/index"},
        {"objects/info/alternates", nullptr, ".git/objects/info/alternates"},
        {"shallow", nullptr, ".git/shallow"},
        {"info/grafts", nullptr, ".git/info/grafts"},
        {"info/sparse-checkout", [](const prove::RepoProva& r) { r.git({"config", "core.sparseCheckout", "true"}); },
         ".git/info/sparse-checkout"},
        {"a submodule's HEAD", modulo, ".git/modules/modulo/HEAD"},
        {"the commit graph", [](const prove::RepoProva& r) { r.git({"commit-graph", "write", "--reachable"}); },
         ".git/objects/info/commit-graph"},
        {"a pack's index", [](const prove::RepoProva& r) { r.git({"gc", "-q"}); }, "", true,
         [](const prove::RepoProva& r) {
             for (const auto& e : fs::directory_iterator(r / ".git/objects/pack"))
                 if (e.path().extension() == ".idx") return ".git/objects/pack/" + e.path().filename().string();
             return std::string();
         }},
        // Loose objects are looked at one by one only where no fence keeps Git out.
        {"the last commit's loose object", nullptr, "", Piattaforma::versioneRecinto() == 0,
         [](const prove::RepoProva& r) {
             const std::string h = Testo::senzaBianchi(r.git({"rev-parse", "HEAD"}));
             return ".git/objects/" + h.substr(0, 2) + "/" + h.substr(2);
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Banco b;
        b.amb.imposta("VELMORA_ATTESA_GIT", "3");
        const prove::RepoProva repo(b.conGit);
        if (c.prepara) c.prepara(repo);
        Righe prima;
        ASSERT_NO_FATAL_FAILURE(b.primaFine(prima));

        const std::string t = repo / (c.dove ? c.dove(repo) : c.relativo);
        fs::remove(t);
        tubo(t);
        repo.scrivi("a.txt", "cambiato\n");
        const auto e = b.avvia({"claude"}, fineDi(b.conGit));
        EXPECT_EQ(e.codice, 0);
        EXPECT_LT(e.secondi, 15) << "the end of the session waited on the pipe";
        EXPECT_TRUE(entro(10s, [&] { return gitSu(b.conGit) == 0; })) << "a Git run was left behind";
        EXPECT_EQ(b.righe(), Righe{"claude " + b.conGit + ": non controllato, " +
                                   (c.vistaPrima ? "Git resterebbe in attesa su una pipe o un dispositivo: " + t
                                                 : std::string("Git non ha risposto in tempo"))});
        EXPECT_EQ(b.record(b.conGit), prima);
    }
}
