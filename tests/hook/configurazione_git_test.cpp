// The end of a session on an unchanged Git project asks Git nothing about its
// configuration: the answers of the check before are kept beside the project's records,
// and count only while every configuration file they depend on is unchanged.
#include "banco.h"
#include "base/fine_lavoro_nomi.h"
#include "base/percorsi.h"
#include "support/git_ostile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

constexpr const char* domandaFiltri = "git config -z --name-only --get-regexp";

} // namespace

TEST(ConfigurazioneGit, ProgettoInvariatoSenzaDomande) {
    Banco b;
    const prove::RepoProva repo(b.conGit);
    // The attributes name a filter that no configuration defines yet.
    repo.scrivi(".gitattributes", "*.txt filter=spia\n");
    repo.commit("attributi", "2024-03-02T10:00:00+01:00");
    repo.scrivi("nota.tmp", "nuovo\n");
    const std::string spia = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/spia",
                      corseSpia = b.amb.radice() + "/spia.txt";
    // Each end of session, with what Git ran during it as the runs' trace tells it.
    auto fine = [&] {
        return prove::corseGit(b.amb, [&] { EXPECT_EQ(b.avvia({"claude"}, fineDi(b.conGit)).codice, 0); });
    };
    const std::string invariato = "claude " + b.conGit + ": niente di cambiato";
    prove::invecchia();

    EXPECT_THAT(fine(), HasSubstr(domandaFiltri));
    const std::string registro = FineLavoro::fileGit(Base::reale(b.conGit));
    ASSERT_TRUE(fs::exists(registro));
    std::string corse = fine();
    EXPECT_THAT(corse, Not(HasSubstr("git config")));
    EXPECT_THAT(corse, HasSubstr("git status"));
    EXPECT_EQ(b.righe().back(), invariato);

    // The repository's configuration defines the filter now, and every tracked file must be
    // read again: the filter is known, and switched off.
    repo.git({"config", "filter.spia.clean", spia + " " + corseSpia + " filtro"});
    prove::toccaTracciati(repo);
    EXPECT_THAT(fine(), HasSubstr(domandaFiltri));
    EXPECT_FALSE(fs::exists(corseSpia));
    EXPECT_EQ(b.righe().back(), invariato);

    // The user's ignore file now leaves the new file out: the project changed.
    prove::scrivi(b.amb.casa() + "/.gitconfig", "[core]\n\texcludesFile = ~/.ignorati\n");
    prove::scrivi(b.amb.casa() + "/.ignorati", "nota.tmp\n");
    EXPECT_THAT(fine(), HasSubstr("git config --global"));
    EXPECT_NE(b.righe().back(), invariato);

    // A record that is not sound counts for nothing, and is made anew.
    prove::invecchia();
    fine();
    prove::scrivi(registro, "{\"chiave\":");
    EXPECT_THAT(fine(), HasSubstr(domandaFiltri));
    EXPECT_EQ(b.righe().back(), invariato);
    EXPECT_THAT(fine(), Not(HasSubstr("git config")));
    EXPECT_FALSE(fs::exists(corseSpia));
}
