// A never-open folder reached by another name: the user's folder is a link to where its
// files really are, and the projects lead there straight, by links or by a second mount of
// it. The end of a session opens nothing there, in Git and outside it, and checks the
// projects all the same.
#include "banco.h"
#include "base/elenco.h"
#include "support/git_ostile.h"
#include "support/montaggio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

const char* const nomi[] = {"nota.md", "pagina.html", "stile.css"};

// "~/Documenti", never-open, a link to the folder that holds the files; the reference holds
// the same files, so that a comparison would read each.
struct ConDocumenti : Banco {
    std::string vera = amb.radice() + "/disco/Documenti";

    ConDocumenti() {
        for (const char* n : nomi) {
            prove::scrivi(vera + "/" + n, "<p>riservato</p>\n");
            prove::scrivi(rifA + "/" + n, "<p>riservato</p>\n");
        }
        fs::create_symlink(vera, amb.casa() + "/Documenti");
        prove::scrivi(Base::fileMaiAprire(), R"({"~": ["Documenti"]})");
    }

    // Ends a session in each project; false when one is not checked.
    bool fineInOgniProgetto() const {
        for (const auto& p : {conGit, senzaGit})
            if (avvia({"claude"}, fineDi(p)).codice != 0) return false;
        const auto r = righe();
        return r.size() == 2 && std::none_of(r.begin(), r.end(), [](const std::string& riga) {
                   return riga.find("non controllato") != std::string::npos;
               });
    }
};

} // namespace

TEST(MaiAperta, CollegamentiAlPostoVero) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    ConDocumenti b;
    for (const auto& p : {b.conGit, b.senzaGit}) {
        for (const char* n : nomi) fs::create_symlink(b.vera + "/" + n, p + "/" + n);
        fs::create_symlink("/proc/self/root" + b.vera, p + "/documenti");
    }
    prove::Sentinella sentinella({b.vera});
    ASSERT_FALSE(prove::leggi(b.conGit + "/nota.md").empty());
    ASSERT_THAT(sentinella.aperte(), Not(IsEmpty()));

    EXPECT_TRUE(b.fineInOgniProgetto()) << testing::PrintToString(b.righe());
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
}

TEST(MaiAperta, MontataNelProgetto) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    for (const bool conGit : {true, false}) {
        SCOPED_TRACE(conGit ? "in Git" : "without Git");
        ConDocumenti b;
        const std::string montata = (conGit ? b.conGit : b.senzaGit) + "/montata";
        prove::Sentinella sentinella({b.vera});
        // The watch is shared with the child, which reads what it saw.
        const auto esito = prove::conMontaggio(b.vera, montata, [&] {
            if (prove::leggi(montata + "/nota.md").empty() || sentinella.aperte().empty())
                throw std::runtime_error("la cartella montata non si legge");
            if (!b.fineInOgniProgetto()) throw std::runtime_error("non controllato");
            if (!sentinella.aperte().empty()) throw std::runtime_error("aperta");
        });
        if (!esito) GTEST_SKIP() << "this system lets no folder be mounted";
        EXPECT_EQ(*esito, 0) << testing::PrintToString(b.righe());
    }
}

// A project registered before the folder that holds it became never-open: its end of session
// fails aloud, and nothing of it is opened, not even to see whether it can be listed, nor
// anything recorded for it.
TEST(MaiAperta, ProgettoDentro) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    ConDocumenti b;
    const std::string progetto = b.vera + "/sito";
    prove::scrivi(progetto + "/index.html", "<p>riservato</p>\n");
    b.registra({{b.rifA, {progetto}}});
    prove::Sentinella sentinella({b.vera});

    EXPECT_EQ(b.avvia({"claude"}, fineDi(b.amb.casa() + "/Documenti/sito")).codice, 1);
    EXPECT_THAT(b.righe(), ElementsAre(HasSubstr(": controllo non riuscito: Velmora non apre mai questa cartella: ")));
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
    EXPECT_THAT(b.record(progetto), ElementsAre(IsEmpty(), IsEmpty()));
}
