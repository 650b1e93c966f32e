// The fence the kernel keeps around Git's runs: whatever a repository or a command asks, Git
// opens nothing in a never-open folder, writes nothing, starts no other program and reaches
// no network, with no look ahead at what it would read; a fence that cannot be made keeps
// Git from running.
#include "base/elenco.h"
#include "base/esegui.h"
#include "base/git.h"
#include "piattaforma/recinto.h"
#include "support/git_ostile.h"
#include "support/montaggio.h"
#include "support/prove.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
                            {.attesa = 30, .recinto = recintato ? Base::recintoGit(repo.percorso()).recinto : nullptr});
    }
};

} // namespace

TEST(Recinto, GitNonApreLeCartelleMaiAperte) {
    if (Piattaforma::versioneRecinto() == 0) GTEST_SKIP() << "the kernel offers no fence";
    Banco b;
    ASSERT_TRUE(Base::recintoGit(b.repo.percorso()).recinto);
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

// A never-open folder shown under a name the fence's list does not spell (a mount here; a
// file system that folds case does the same) is kept out by its identity.
TEST(Recinto, UnaCartellaMaiApertaSottoUnAltroNome) {
    if (Piattaforma::versioneRecinto() == 0) GTEST_SKIP() << "the kernel offers no fence";
    Banco b;
    const std::string vista = b.repo / "vista";
    const auto esito = prove::conMontaggio(b.chiusa, vista, [&] {
        const auto pronto = Piattaforma::prepara({.vietate = {b.chiusa, b.dentro}, .eseguibili = {"/usr/bin/cat"}});
        if (!pronto.recinto) throw std::runtime_error("recinto non fatto: " + pronto.errore);
        const auto cat = [&](const std::string& file) {
            const auto u = Base::esegui("/usr/bin/cat", {file}, {.attesa = 30, .recinto = pronto.recinto});
            return u && u->codice == 0;
        };
        if (!cat(b.repo / "a.txt")) throw std::runtime_error("il resto non si legge");
        if (cat(vista + "/testo.txt")) throw std::runtime_error("letta sotto un altro nome");
    });
    if (!esito) GTEST_SKIP() << "this system lets no folder be mounted";
    EXPECT_EQ(*esito, 0);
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

// What the kernel can refuse besides files, it refuses a fenced program: from version 4 a
// connection over TCP, from version 6 a signal to a program outside the fence. The shell
// stands for any program; plain, it does both.
TEST(Recinto, NienteReteNeSegnaliVersoFuori) {
    const int versione = Piattaforma::versioneRecinto();
    if (versione < 4) GTEST_SKIP() << "the kernel's fence does not cover the network";
    const int ascolto = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(ascolto, 0);
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lunghezza = sizeof indirizzo;
    ASSERT_EQ(::bind(ascolto, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo), 0);
    ASSERT_EQ(::listen(ascolto, 4), 0);
    ASSERT_EQ(::getsockname(ascolto, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza), 0);

    const auto recinto = Piattaforma::prepara({.eseguibili = {"/bin/bash"}, .scrivibili = {"/dev/null"}});
    ASSERT_EQ(recinto.stato, Piattaforma::Preparato::Stato::pronto) << recinto.errore;
    struct Caso {
        const char* nome;
        std::string comando;
        int versione;
    };
    const Caso casi[] = {
        {"a connection", "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(ntohs(indirizzo.sin_port)), 4},
        {"a signal to the program that started it", "kill -0 " + std::to_string(::getpid()), 6},
    };
    for (const auto& c : casi) {
        if (versione < c.versione) continue;
        SCOPED_TRACE(c.nome);
        for (const bool recintato : {false, true}) {
            const auto u = Base::esegui("/bin/bash", {"-c", c.comando},
                                        {.attesa = 30, .recinto = recintato ? recinto.recinto : nullptr});
            ASSERT_TRUE(u);
            EXPECT_EQ(u->codice == 0, !recintato) << u->errori;
        }
    }
    ::close(ascolto);
}

// A folder on the way to a never-open folder that cannot be listed: what else it holds cannot
// be let through without the never-open folder, so the fence is not made, and Git is not run,
// with the reason.
TEST(Recinto, CheNonSiCostruisceNonLasciaCorrereGit) {
    if (Piattaforma::versioneRecinto() == 0) GTEST_SKIP() << "the kernel offers no fence";
    Banco b;
    const std::string su = b.amb.casa() + "/su";
    fs::create_directories(su + "/chiusa");
    prove::scrivi(Base::fileMaiAprire(), R"({")" + su + R"(": ["chiusa"]})");
    fs::permissions(su, fs::perms::owner_write | fs::perms::owner_exec);
    const auto esito = prove::senzaScavalcarePermessi([&] {
        const auto recinto = Base::recintoGit(b.repo.percorso());
        if (!recinto.fallito() || !recinto.errore.starts_with("la cartella " + su + " non si legge"))
            throw std::runtime_error("recinto fatto");
        std::string errore;
        if (Base::git(b.repo.percorso(), {"log", "--format=%s"}, -1, &errore) ||
            errore != "il recinto del kernel per Git non si costruisce: " + recinto.errore)
            throw std::runtime_error("Git avviato");
    });
    fs::permissions(su, fs::perms::owner_all);
    if (!esito) GTEST_SKIP() << "root's power over permissions cannot be given up here";
    EXPECT_EQ(*esito, 0);
    EXPECT_EQ(Base::recintoGit(b.repo.percorso()).stato, Piattaforma::Preparato::Stato::pronto);
}

// A partial clone lacks its history's objects: a run that needs one fails with Git's reason,
// fenced or not, and nothing is fetched from its remote (a local one, which plain Git
// reaches without any network).
TEST(Recinto, ClonazioneParzialeNonScarica) {
    prove::AmbienteProva amb;
    prove::RepoProva origine(amb.radice() + "/origine");
    origine.scrivi("a.txt", "uno\n");
    const std::string primo = origine.commit("uno", "2024-03-01T10:00:00+01:00");
    origine.scrivi("a.txt", "due\n");
    origine.commit("due", "2024-03-02T10:00:00+01:00");
    origine.git({"config", "uploadpack.allowFilter", "true"});
    const auto clona = [&](const std::string& nome) {
        const std::string c = amb.radice() + "/" + nome;
        prove::gitIn(amb.radice(), {"clone", "-q", "--filter=blob:none", "file://" + origine.percorso(), c});
        return c;
    };
    const auto pacchi = [](const std::string& clone) {
        return std::distance(fs::directory_iterator(clone + "/.git/objects/pack"), fs::directory_iterator());
    };
    // Plain Git fetches what it lacks.
    const std::string libero = clona("libero");
    const auto primaLibero = pacchi(libero);
    EXPECT_EQ(prove::gitIn(libero, {"show", primo + ":a.txt"}), "uno\n");
    ASSERT_GT(pacchi(libero), primaLibero);

    const std::string clone = clona("clone");
    const auto prima = pacchi(clone);
    std::string errore;
    EXPECT_FALSE(Base::git(clone, {"show", primo + ":a.txt"}, -1, &errore));
    EXPECT_THAT(errore, ::testing::StartsWith("Git si è fermato con un errore: "));
    EXPECT_EQ(pacchi(clone), prima);
}
