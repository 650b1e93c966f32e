// Git's answers about a repository's configuration kept in a record: taken from it only
// while every file they depend on is unchanged, and never from a record that is not sound.

#include "base/git_risposte.h"

#include "base/controlli_git.h"
#include "base/git.h"
#include "base/json.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

constexpr const char* domandaFiltri = "git config -z --name-only --get-regexp";

} // namespace

TEST(RisposteGit, RecordIlleggibileOAltrui) {
    prove::AmbienteProva amb;
    const std::string f = amb.dati() + "/git.json";
    const Base::RisposteGit r{"/progetti/sito", {"lfs", "con spazio"}, "/casa/.ignorati"};
    Base::scriviRisposte(f, "chiave", r);
    EXPECT_EQ(Base::leggiRisposte(f, "chiave"), r);
    // Another key: another folder, or a file that changed since.
    EXPECT_FALSE(Base::leggiRisposte(f, "altra chiave"));

    const auto buono = Json::analizza(prove::leggi(f));
    ASSERT_TRUE(buono);
    auto con = [&](const char* campo, Json::json valore) {
        auto j = *buono;
        if (valore.is_null())
            j.erase(campo);
        else
            j[campo] = std::move(valore);
        return j.dump();
    };
    const std::pair<std::string, const char*> guasti[] = {
        {"", "vuoto"},
        {prove::leggi(f).substr(0, 20), "troncato"},
        {"[]", "non un oggetto"},
        {con("radice", nullptr), "senza radice"},
        {con("radice", "sito"), "radice relativa"},
        {con("filtri", "lfs"), "filtri non in un elenco"},
        {con("filtri", {"lfs", 3}), "un filtro che non è un testo"},
        {con("filtri", {""}), "un filtro senza nome"},
        {con("ignorati", nullptr), "senza ignorati"},
        {con("chiave", 1), "chiave non un testo"},
    };
    for (const auto& [testo, caso] : guasti) {
        prove::scrivi(f, testo);
        EXPECT_FALSE(Base::leggiRisposte(f, "chiave")) << caso;
    }

    // A name that JSON could hold only changed is not kept.
    fs::remove(f);
    Base::scriviRisposte(f, "chiave", {"/progetti/sit\xff", {}, ""});
    EXPECT_FALSE(fs::exists(f));
}

// The answers are kept once asked, and the next call asks Git nothing; a change to a file
// that the repository's configuration includes is seen; an include that follows the branch
// keeps nothing.
TEST(RisposteGit, TenuteFinchéLaConfigurazioneNonCambia) {
    if (!Base::gitDisponibile()) GTEST_SKIP() << "git assente";
    prove::AmbienteProva amb;
    prove::RepoProva repo(amb.radice() + "/repo");
    repo.scrivi("a.txt", "a\n");
    repo.commit("primo", "2024-03-01T10:00:00+01:00");
    const std::string incluso = amb.radice() + "/incluso.config", registro = amb.dati() + "/git.json";
    prove::scrivi(incluso, "[core]\n\tautocrlf = false\n");
    repo.git({"config", "include.path", incluso});
    prove::invecchia();

    std::optional<Base::RadiceEHead> g;
    EXPECT_THAT(prove::corseGit(amb, [&] { g = Base::radiceEHead(repo.percorso(), registro); }),
                HasSubstr(domandaFiltri));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->head);
    ASSERT_TRUE(fs::exists(registro));

    // From the record: no Git run before the status, HEAD left to the caller, and the status
    // needs no question either.
    const std::string traccia = prove::corseGit(amb, [&] {
        g = Base::radiceEHead(repo.percorso(), registro);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->radice, repo.percorso());
        EXPECT_FALSE(g->head);
        EXPECT_TRUE(Controlli::statoGit(g->radice, "", {}));
    });
    EXPECT_THAT(traccia, Not(HasSubstr("git config")));
    EXPECT_THAT(traccia, HasSubstr("git status"));

    // The included file defines a filter: asked again.
    prove::scrivi(incluso, "[filter \"x\"]\n\tclean = cat\n");
    EXPECT_THAT(prove::corseGit(amb, [&] { EXPECT_TRUE(Base::radiceEHead(repo.percorso(), registro)); }),
                HasSubstr(domandaFiltri));

    // Whether Git reads an include on a branch follows HEAD, which no file's identity tells.
    prove::RepoProva ramo(amb.radice() + "/ramo");
    ramo.scrivi("a.txt", "a\n");
    ramo.commit("primo", "2024-03-01T10:00:00+01:00");
    ramo.git({"config", "includeIf.onbranch:main.path", incluso});
    const std::string registroRamo = amb.dati() + "/ramo.json";
    prove::invecchia();
    EXPECT_TRUE(Base::radiceEHead(ramo.percorso(), registroRamo));
    EXPECT_FALSE(fs::exists(registroRamo));
}
