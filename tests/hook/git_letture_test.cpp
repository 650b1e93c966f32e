// What Git reads besides the project, looked at before it runs: no end of a session lets Git
// (or the hook itself) open a file in a never-open folder, however the repository, the
// user's settings or the agent's environment lead there. Each case is first shown to lead
// plain Git there.
#include "banco.h"
#include "agenti/ricordo.h"
#include "base/elenco.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "piattaforma/piattaforma.h"
#include "support/git_ostile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
using prova_hook::aggiungiConfig;
using prova_hook::Banco;
using prova_hook::fineDi;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Righe = std::vector<std::string>;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The never-open folder "chiusa" in the home folder, written to the never-open list.
std::string cartellaChiusa(const Banco& b) {
    const std::string chiusa = b.amb.casa() + "/chiusa";
    fs::create_directories(chiusa);
    prove::scrivi(Base::fileMaiAprire(), R"({")" + b.amb.casa() + R"(": ["chiusa"]})");
    return chiusa;
}

// What plain Git opens in the watched folders when a user runs it on the repository (a
// status, the last commit, the attributes of a file, whatever it answers), as soon as it
// opens anything there.
std::set<std::string> conGitSemplice(const std::string& cartella, prove::Sentinella& sentinella) {
    std::set<std::string> aperte;
    for (const std::vector<std::string>& a : {std::vector<std::string>{"status", "--porcelain=v1", "-uall"},
                                              {"log", "-1"}, {"check-attr", "-a", "a.txt"}}) {
        try {
            prove::gitIn(cartella, a);
        } catch (const std::runtime_error&) {
        }
        if (!(aperte = sentinella.aperte()).empty()) break;
    }
    return aperte;
}

std::string nonControllato(const Banco& b, const std::string& perche) {
    return "claude " + b.conGit + ": non controllato, " + perche;
}

std::string vietata(const Banco& b, const std::string& percorso) {
    return nonControllato(b, "Git aprirebbe un file in una cartella mai aperta: " + percorso);
}

// `relativo` in the Git folder moved into the never-open folder, a link left in its place.
void inChiusa(const prove::RepoProva& r, const std::string& relativo, const std::string& chiusa) {
    const std::string dove = chiusa + "/" + Percorso::nome(relativo);
    fs::rename(r / (".git/" + relativo), dove);
    fs::create_symlink(dove, r / (".git/" + relativo));
}

} // namespace

// What each case makes of the repository, so that plain Git opens a file in the never-open
// folder, and what the end of the session then logs: not checked where Git would go there,
// checked where the setting can be pointed elsewhere, or checked as a project without Git
// where the repository itself lies there.
TEST(LettureGit, NienteInUnaCartellaMaiAperta) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    struct Caso {
        const char* nome;
        std::function<std::string(const Banco&, const prove::RepoProva&, const std::string& chiusa)> prepara;
    };
    // A link in the Git folder to a folder inside the never-open one: "lnk/.." is the
    // never-open folder itself, as the kernel resolves it.
    const auto collegamento = [](const prove::RepoProva& r, const std::string& chiusa) {
        fs::create_directories(chiusa + "/sotto");
        fs::create_symlink(chiusa + "/sotto", r / ".git/lnk");
    };
    // The repository's objects and references in a bare copy inside the never-open folder,
    // which ".git/commondir" names through "lnk/..", padded with `riempi`.
    const auto comune = [&](size_t riempi) {
        return [&, riempi](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
            prove::gitIn(b.amb.radice(), {"clone", "-q", "--bare", r.percorso(), chiusa + "/comune.git"});
            fs::create_directories(chiusa + "/comune.git/sotto");
            fs::create_symlink(chiusa + "/comune.git/sotto", r / ".git/lnk");
            std::string c = "lnk";
            for (size_t i = 0; i < riempi; ++i) c += "/.";
            prove::scrivi(r / ".git/commondir", c + "/..\n");
            return b.fine("claude", b.conGit);
        };
    };
    const auto spostato = [](const char* relativo, std::function<void(const Banco&, const prove::RepoProva&)> prima) {
        return [=](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
            if (prima) prima(b, r);
            inChiusa(r, relativo, chiusa);
            return vietata(b, r / (std::string(".git/") + relativo));
        };
    };
    const auto head = [](const prove::RepoProva& r) { return Testo::senzaBianchi(r.git({"rev-parse", "HEAD"})); };
    // The one file of the Git folder whose name starts so.
    const auto unico = [](const prove::RepoProva& r, const std::string& cartella, const std::string& inizio) {
        for (const auto& e : fs::directory_iterator(r / (".git/" + cartella)))
            if (const std::string nome = e.path().filename(); nome.starts_with(inizio))
                return cartella.empty() ? nome : cartella + "/" + nome;
        throw std::runtime_error("no " + inizio + " in " + cartella);
    };
    // A submodule "modulo", its Git folder among the repository's modules.
    const auto sottomodulo = [](const Banco& b, const prove::RepoProva& r) {
        r.sottomodulo(b.amb.radice() + "/origine", "modulo");
    };
    const Caso casi[] = {
        {"include.path through lnk/..",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             collegamento(r, chiusa);
             prove::scrivi(chiusa + "/config", "[core]\n\tquotepath = off\n");
             r.git({"config", "include.path", "lnk/../config"});
             return vietata(b, r / ".git/config");
         }},
        {"core.attributesFile through lnk/..",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             // The link outside the Git folder: one inside it into the never-open folder
             // would keep Git from running at all.
             fs::create_directories(chiusa + "/sotto");
             fs::create_symlink(chiusa + "/sotto", b.amb.radice() + "/lnk");
             prove::scrivi(chiusa + "/attributi", "*.txt diff\n");
             r.git({"config", "core.attributesFile", b.amb.radice() + "/lnk/../attributi"});
             return b.fine("claude", b.conGit);
         }},
        {"commondir through lnk/..", comune(0)},
        {"commondir longer than a mebibyte", comune(524'300)},
        {"commondir a link",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             comune(0)(b, r, chiusa);
             prove::scrivi(chiusa + "/commondir", chiusa + "/comune.git\n");
             fs::remove(r / ".git/commondir");
             fs::create_symlink(chiusa + "/commondir", r / ".git/commondir");
             return b.fine("claude", b.conGit);
         }},
        {".git a link to a gitdir file",
         [](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             const std::string vero = b.amb.radice() + "/vero.git";
             fs::rename(r / ".git", vero);
             prove::scrivi(chiusa + "/puntatore", "gitdir: " + vero + "\n");
             fs::create_symlink(chiusa + "/puntatore", r / ".git");
             return b.fine("claude", b.conGit);
         }},
        {"index", spostato("index", nullptr)},
        {"packed-refs", spostato("packed-refs", [](const Banco&, const prove::RepoProva& r) { r.git({"pack-refs", "--all"}); })},
        {"refs/heads/main", spostato("refs/heads/main", nullptr)},
        {"shallow", spostato("shallow",
                             [&](const Banco&, const prove::RepoProva& r) { prove::scrivi(r / ".git/shallow", head(r) + "\n"); })},
        {"info/grafts",
         spostato("info/grafts",
                  [&](const Banco&, const prove::RepoProva& r) { prove::scrivi(r / ".git/info/grafts", head(r) + "\n"); })},
        {"objects", spostato("objects", nullptr)},
        {"objects/info/alternates",
         spostato("objects/info/alternates",
                  [](const Banco& b, const prove::RepoProva& r) {
                      const prove::RepoProva altro(b.amb.radice() + "/altro");
                      prove::scrivi(r / ".git/objects/info/alternates", altro / ".git/objects\n");
                  })},
        // Read as the index says: split, its shared part beside it.
        {"the shared index",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             r.git({"update-index", "--split-index"});
             return spostato(unico(r, "", "sharedindex.").c_str(), nullptr)(b, r, chiusa);
         }},
        {"a pack's index",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             r.git({"gc", "-q"});
             const std::string idx = unico(r, "objects/pack", "pack-");
             return spostato((idx.substr(0, idx.rfind('.')) + ".idx").c_str(), nullptr)(b, r, chiusa);
         }},
        {"the packs' folder",
         spostato("objects/pack", [](const Banco&, const prove::RepoProva& r) { r.git({"gc", "-q"}); })},
        {"the commit graph", spostato("objects/info/commit-graph", [](const Banco&, const prove::RepoProva& r) {
             r.git({"commit-graph", "write", "--reachable"});
         })},
        // A status reads it to tell where HEAD was detached.
        {"a detached HEAD's log",
         spostato("logs/HEAD", [](const Banco&, const prove::RepoProva& r) { r.git({"checkout", "-q", "--detach"}); })},
        {"a submodule's packed-refs",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             sottomodulo(b, r);
             prove::gitIn(r / "modulo", {"pack-refs", "--all"});
             const std::string modulo = r / ".git/modules/modulo";
             fs::rename(modulo + "/packed-refs", chiusa + "/packed-refs");
             fs::create_symlink(chiusa + "/packed-refs", modulo + "/packed-refs");
             return vietata(b, modulo + "/packed-refs");
         }},
        {"a submodule's gitdir",
         [&](const Banco& b, const prove::RepoProva& r, const std::string& chiusa) {
             sottomodulo(b, r);
             fs::rename(r / ".git/modules/modulo", chiusa + "/modulo.git");
             prove::scrivi(r / "modulo/.git", "gitdir: " + chiusa + "/modulo.git\n");
             prove::gitIn(b.amb.radice(), {"config", "--file", chiusa + "/modulo.git/config", "core.worktree", r / "modulo"});
             return vietata(b, r / "modulo/.git");
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Banco b;
        const prove::RepoProva repo(b.conGit);
        const std::string chiusa = b.amb.casa() + "/chiusa";
        fs::create_directories(chiusa);
        const std::string atteso = c.prepara(b, repo, chiusa);
        cartellaChiusa(b);
        prove::Sentinella sentinella({chiusa});
        ASSERT_THAT(conGitSemplice(b.conGit, sentinella), Not(IsEmpty())) << "plain Git does not go there";

        repo.scrivi("a.txt", "cambiato\n");
        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        EXPECT_THAT(sentinella.aperte(), IsEmpty());
        EXPECT_EQ(b.righe(), Righe{atteso});
    }
}

// extensions.worktreeConfig as Git reads it, in the repository's own file only: with any of
// these, Git reads ".git/config.worktree", whose include leads into the never-open folder.
TEST(LettureGit, ConfigDelWorktreeComeLaLeggeGit) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    const std::string valori[] = {"true", "-1", "0x1", "1k", "+1", "\" 2\""};
    std::vector<std::string> testi;
    for (const auto& v : valori) testi.push_back("[extensions]\n\tworktreeConfig = " + v + "\n");
    // Turned off again in an included file, which Git does not look at for this.
    testi.push_back("[extensions]\n\tworktreeConfig = true\n[include]\n\tpath = spento\n");
    for (const auto& testo : testi) {
        SCOPED_TRACE(testo);
        Banco b;
        const prove::RepoProva repo(b.conGit);
        const std::string chiusa = cartellaChiusa(b);
        prove::scrivi(chiusa + "/impostazioni", "[core]\n\tquotepath = off\n");
        prove::scrivi(repo / ".git/spento", "[extensions]\n\tworktreeConfig = false\n");
        aggiungiConfig(repo, testo);
        prove::scrivi(repo / ".git/config.worktree", "[include]\n\tpath = " + chiusa + "/impostazioni\n");
        prove::Sentinella sentinella({chiusa});
        ASSERT_THAT(conGitSemplice(b.conGit, sentinella), Not(IsEmpty())) << "plain Git does not go there";

        ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
        EXPECT_THAT(sentinella.aperte(), IsEmpty());
        EXPECT_EQ(b.righe(), Righe{vietata(b, repo / ".git/config.worktree")});
    }
}

// A filter that ".git/config.worktree" defines after an end of session whose answers were
// kept: the next end of session asks Git again, and switches it off (its program, a spy,
// never runs).
TEST(LettureGit, FiltroNuovoNellaConfigDelWorktree) {
    Banco b;
    const prove::RepoProva repo(b.conGit);
    aggiungiConfig(repo, "[extensions]\n\tworktreeConfig = 0x1\n");
    repo.scrivi(".gitattributes", "*.txt filter=spia\n");
    repo.commit("attributi", "2024-03-02T10:00:00+01:00");
    const std::string spia = b.amb.radice() + "/spia.txt";
    auto fine = [&] {
        return prove::corseGit(b.amb, [&] { EXPECT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0); });
    };
    prove::invecchia();
    fine();
    ASSERT_THAT(fine(), Not(HasSubstr("git config"))) << "the answers were not kept";

    prove::scrivi(repo / ".git/config.worktree", "[filter \"spia\"]\n\tclean = " + Percorso::cartella(VELMORA_BIN) +
                                                     "/tests/programmi/spia " + spia + " filtro\n");
    prove::toccaTracciati(repo);
    ASSERT_NO_THROW(repo.git({"status"}));
    ASSERT_TRUE(fs::exists(spia)) << "plain Git does not run the filter";
    fs::remove(spia);
    prove::toccaTracciati(repo);
    EXPECT_THAT(fine(), HasSubstr("git config -z --name-only --get-regexp"));
    EXPECT_FALSE(fs::exists(spia));
    EXPECT_EQ(b.righe().back(), "claude " + b.conGit + ": niente di cambiato");
}

// The user's own settings include a file in the never-open folder: `git config --global`
// would open it to find the user's ignore file, so Git is not run (and the hook's own reading
// of those settings does not open it either).
TEST(LettureGit, ImpostazioniDellUtenteCheIncludonoUnaCartellaMaiAperta) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    Banco b;
    const std::string chiusa = cartellaChiusa(b);
    prove::scrivi(chiusa + "/impostazioni", "[core]\n\texcludesFile = ~/.ignorati\n");
    prove::scrivi(b.amb.casa() + "/.gitconfig", "[include]\n\tpath = ~/chiusa/impostazioni\n");
    prove::Sentinella sentinella({chiusa});
    auto a = Piattaforma::ambiente();
    a.erase("GIT_CONFIG_GLOBAL");
    (void)Base::esegui(Base::programmaGit(), {"config", "--global", "--get", "core.excludesFile"},
                       {.cartella = "/", .ambiente = a});
    ASSERT_THAT(sentinella.aperte(), Not(IsEmpty())) << "plain Git does not go there";

    ASSERT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0);
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
    EXPECT_EQ(b.righe(), Righe{vietata(b, b.amb.casa() + "/.gitconfig")});
}

// Git's own tracing and settings named in the agent's environment reach no Git run: a trace
// into a never-open folder (an existing file, a new one), a configuration file there, a
// trace into a named pipe (which would hold Git).
TEST(LettureGit, VariabiliDiGitNonPassate) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    Banco b;
    const std::string chiusa = cartellaChiusa(b), posta = chiusa + "/posta", tubo = b.amb.radice() + "/tubo";
    prove::scrivi(posta, "messaggi\n");
    prove::scrivi(chiusa + "/config", "[core]\n\tquotepath = off\n");
    ASSERT_EQ(::mkfifo(tubo.c_str(), 0600), 0);
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"GIT_TRACE", posta},
                                                                                {"GIT_TRACE2_PERF", chiusa + "/perf"},
                                                                                {"GIT_CONFIG_GLOBAL", chiusa + "/config"},
                                                                                {"GIT_TRACE2_EVENT", tubo}})
        b.amb.imposta(k, v);
    prove::Sentinella sentinella({chiusa});
    const auto e = b.avvia({"claude"}, fineDi(b.conGit));
    EXPECT_EQ(e.codice, 0);
    EXPECT_LT(e.secondi, 20) << "a Git run waited on the pipe";
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
    EXPECT_EQ(prove::leggi(posta), "messaggi\n");
    EXPECT_FALSE(fs::exists(chiusa + "/perf"));
    EXPECT_EQ(b.righe(), Righe{b.fine("claude", b.conGit)});
}
