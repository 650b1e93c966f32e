// What the question builders read of a folder and how they compare two texts: the user's
// own credential files are never read through a hard link in a project, and a difference
// is computed between texts already masked whole.
#include "opinioni/file_domanda.h"
#include "segreti/segreti.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace velmora;

namespace {

const std::string M(Segreti::nascosto);

} // namespace

// Each credential file of the home folder, hard-linked into the project under an ordinary
// name, gives nothing; its plain neighbour is read.
TEST(FileDomanda, CredenzialiDiCasaPerHardLinkMaiLette) {
    prove::AmbienteProva amb;
    const std::string progetto = amb.radice() + "/progetto";
    prove::scrivi(progetto + "/docs/leggimi.md", "# Negozio\n");
    const std::string credenziali[] = {".pgpass", ".netrc", ".git-credentials", ".ssh/id_ed25519", ".aws/credentials",
                                       ".docker/config.json", ".kube/config"};
    int n = 0;
    for (const std::string& c : credenziali) {
        SCOPED_TRACE(c);
        prove::scrivi(amb.casa() + "/" + c, "nota SEGRETO-" + std::to_string(n) + "\n");
        const std::string rel = "docs/nota" + std::to_string(n++) + ".md";
        std::filesystem::create_hard_link(amb.casa() + "/" + c, progetto + "/" + rel);
        const Domande::Cartella cartella(progetto);
        EXPECT_EQ(cartella.apri(rel), -1);
        EXPECT_EQ(cartella.leggi(rel, 1000), "");
        EXPECT_EQ(cartella.testo(rel), "");
        EXPECT_EQ(cartella.leggi("docs/leggimi.md", 1000), "# Negozio\n");
    }
}

// The texts are masked before they are compared: a secret whose name lies outside the
// context lines is hidden, a secret that changed still shows as a changed line, and the
// same secret on both sides is no change.
TEST(FileDomanda, DifferenzaTraTestiGiaCoperti) {
    struct Caso {
        std::string riferimento, progetto, atteso;
    };
    const std::string testa = "--- riferimento/f.yml\n+++ progetto/f.yml\n";
    const Caso casi[] = {
        // The block's name is three lines above the changed line.
        {"client_secret: |\n  Blocco-Segreto-2\n  riga-due-7\n  riga-tre-7\nscope: read\n",
         "client_secret: |\n  Blocco-Segreto-2\n  riga-due-7\n  riga-tre-8\nscope: read\n",
         testa + "@@ -3,3 +3,3 @@\n   " + M + "\n-  " + M + "\n+  " + M + "\n scope: read"},
        // Only the secret changed.
        {"DB_PASSWORD=Vecchia-Pw-1\nDEBUG=0\n", "DB_PASSWORD=Nuova-Pw-2\nDEBUG=0\n",
         testa + "@@ -1,2 +1,2 @@\n-DB_PASSWORD=" + M + "\n+DB_PASSWORD=" + M + "\n DEBUG=0"},
        // The same secret on both sides, another line changed.
        {"DB_PASSWORD=Stessa-Pw-3\nDEBUG=0\n", "DB_PASSWORD=Stessa-Pw-3\nDEBUG=1\n",
         testa + "@@ -1,2 +1,2 @@\n DB_PASSWORD=" + M + "\n-DEBUG=0\n+DEBUG=1"},
        {"DB_PASSWORD=Stessa-Pw-3\n", "DB_PASSWORD=Stessa-Pw-3\n", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.progetto);
        const std::string d = Domande::differenza(c.riferimento, c.progetto, "f.yml", 100000);
        EXPECT_EQ(d, c.atteso);
        for (const std::string valore : {"Blocco-Segreto", "riga-", "Vecchia-Pw", "Nuova-Pw", "Stessa-Pw"})
            EXPECT_EQ(d.find(valore), std::string::npos) << valore;
    }
}
