// A never-open folder is known by its identity and by every path that reaches it: whatever
// path leads into it, the check says so, and a path it cannot resolve is refused.
#include "base/elenco.h"
#include "base/git.h"
#include "base/vietate.h"
#include "support/git_prova.h"
#include "support/montaggio.h"
#include "support/prove.h"

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// The user's "Documenti", a link to where the files really are, as the never-open folder.
struct Banco {
    prove::AmbienteProva amb;
    std::string vera = amb.radice() + "/disco/Documenti", progetto = amb.radice() + "/progetto";

    Banco() {
        prove::scrivi(vera + "/nota.md", "riservato\n");
        prove::scrivi(progetto + "/a.md", "a\n");
        fs::create_symlink(vera, amb.casa() + "/Documenti");
        prove::scrivi(Base::fileMaiAprire(), R"({"~": ["Documenti"]})");
    }
};

// A folder whose path is longer than the system's limit on a path, made one step at a time.
std::string cartellaLunga(const std::string& base) {
    std::string percorso = base;
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0 && percorso.size() <= PATH_MAX) {
        const std::string nome(200, 'c');
        ::mkdirat(fd, nome.c_str(), 0700);
        const int sotto = ::openat(fd, nome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = sotto;
        percorso += "/" + nome;
    }
    if (fd < 0) throw std::runtime_error("cartella lunga non fatta");
    ::close(fd);
    return percorso;
}

} // namespace

TEST(Vietate, OgniViaVersoLaCartella) {
    Banco b;
    fs::create_symlink(b.vera + "/nota.md", b.progetto + "/ponte.md");
    fs::create_symlink(b.vera, b.progetto + "/cartella");
    const auto vietate = Base::cartelleVietate();
    struct Caso {
        const char* nome;
        std::string percorso;
        bool vietato;
    };
    const Caso casi[] = {
        {"as the list names it", b.amb.casa() + "/Documenti/nota.md", true},
        {"where it really is", b.vera + "/nota.md", true},
        {"a project's link to the file", b.progetto + "/ponte.md", true},
        {"a project's link to the folder", b.progetto + "/cartella/nota.md", true},
        {"through the root of a process", "/proc/self/root" + b.vera + "/nota.md", true},
        // Not resolved, so not let through, though nothing leads there.
        {"a path too long to resolve", cartellaLunga(b.amb.radice()) + "/x.md", true},
        {"a file of the project", b.progetto + "/a.md", false},
        {"beside the folder", b.amb.radice() + "/disco", false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Base::inCartellaVietata(c.percorso, vietate), c.vietato);
    }
}

// The folder mounted a second time inside the project: the second path is one of the
// never-open folder's, and a list read before the mount knows it by its identity.
TEST(Vietate, MontataAncheAltrove) {
    Banco b;
    const auto prima = Base::cartelleVietate();
    const std::string montata = b.progetto + "/montata";
    const auto esito = prove::conMontaggio(b.vera, montata, [&] {
        const auto dopo = Base::cartelleVietate();
        if (std::find(dopo.begin(), dopo.end(), montata) == dopo.end()) throw std::runtime_error("non elencata");
        for (const auto* v : {&prima, &dopo})
            if (!Base::inCartellaVietata(montata + "/nota.md", *v) || Base::inCartellaVietata(b.progetto + "/a.md", *v))
                throw std::runtime_error("non riconosciuta");
        if (Base::maiAprire(b.progetto) != std::vector<std::string>{"montata"}) throw std::runtime_error("non esclusa");
        if (Base::elencaFile(b.progetto) != std::vector<std::string>{"a.md"}) throw std::runtime_error("elencata");
    });
    if (!esito) GTEST_SKIP() << "this system lets no folder be mounted";
    EXPECT_EQ(*esito, 0);
}

// The trace of Git's runs that tests ask for is a path like any other: never written in a
// never-open folder, by whatever name it is given.
TEST(Vietate, TracciaDiGitFuoriDallaCartella) {
    Banco b;
    const prove::RepoProva repo(b.progetto + "/sito");
    repo.scrivi("a.txt", "a\n");
    repo.commit("primo", "2024-03-01T10:00:00+01:00");
    const std::string traccia = b.vera + "/traccia.txt";
    prove::scrivi(traccia, "");
    b.amb.imposta("VELMORA_TRACCIA_GIT", traccia);
    ASSERT_TRUE(Base::git(repo.percorso(), {"rev-parse", "HEAD"}));
    EXPECT_EQ(prove::leggi(traccia), "");
    // Once the folder may be opened, the same file gets the run.
    prove::scrivi(Base::fileMaiAprire(), "{}");
    ASSERT_TRUE(Base::git(repo.percorso(), {"rev-parse", "HEAD"}));
    EXPECT_EQ(prove::leggi(traccia), "git rev-parse HEAD\n");
}
