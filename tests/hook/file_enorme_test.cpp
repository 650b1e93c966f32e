// A fixed file replaced by hundreds of megabytes (sparse: it takes no disk): the end of the
// session compares it by size, looks for a content rule's text in it in pieces, and records
// its findings, with far less memory than the file holds.
#include "banco.h"

#include <gtest/gtest.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::fineDi;
namespace fs = std::filesystem;

TEST(FileEnorme, FissoSostituitoDaSeicentoMegabyte) {
    Banco b;
    const prove::RepoProva repo(b.conGit);
    repo.scrivi("grande.bin", "inizio\n");
    repo.commit("grande", "2024-03-02T10:00:00+01:00");
    prove::scrivi(b.rifA + "/a.txt", "a\n");
    prove::scrivi(b.rifA + "/grande.bin", "inizio\n");
    const std::string mappa = b.amb.radice() + "/mappa.json";
    prove::scrivi(mappa, R"({"nome": "m", "file": {"a.txt": "fissa", "grande.bin": "fissa"},
        "regole_contenuto": [{"file": "grande.bin", "deve_contenere": "inizio"},
                             {"file": "grande.bin", "deve_contenere": "fine"}]})");
    Impostazioni::salvaRiferimenti({{b.rifA, InfoRiferimento{mappa, std::nullopt, std::vector<std::string>{b.conGit}}}});
    const auto fine = [&] {
        return Base::esegui(prova_hook::programma, {"claude"},
                            {.cartella = b.altrove, .ingresso = fineDi(b.conGit), .attesa = 300,
                             .memoria = 300ull << 20});
    };
    ASSERT_EQ(fine()->codice, 0);

    fs::resize_file(repo / "grande.bin", 600ull << 20);
    prove::scrivi(b.log(), "");
    const auto u = fine();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0);
    const auto righe = b.righe();
    ASSERT_FALSE(righe.empty());
    EXPECT_EQ(righe.front(), "claude " + b.conGit + ": 2 segnalazioni, 1 nuove");
    const auto ricordo = FineLavoro::leggiRicordo(b.conGit);
    ASSERT_TRUE(ricordo);
    EXPECT_EQ(ricordo->segnalazioni, (std::vector<std::string>{"Parte fissa diversa dal riferimento: grande.bin",
                                                              "grande.bin non contiene «fine»"}));
}
