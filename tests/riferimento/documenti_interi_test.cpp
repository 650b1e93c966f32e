// Documents that the checks read whole, and the texts that number limits measure whole,
// stop being read past their cap: a huge file in a project must not cost seconds and
// gigabytes, while one of any real size still counts.

#include "base/massimi.h"
#include "opinioni/canone.h"
#include "riferimento/coerenza.h"
#include "riferimento/confronto.h"
#include "riferimento/decisioni.h"
#include "riferimento/limiti.h"
#include "riferimento/limiti_misura.h"
#include "aiuto.h"
#include "support/prove.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velmora;

namespace {

// The file made as large as asked without writing its bytes: the rest reads as zeros.
void allunga(const std::string& percorso, uint64_t dimensione) {
    const int fd = ::open(percorso.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << percorso;
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(dimensione)), 0) << percorso;
    ::close(fd);
}

} // namespace

TEST(DocumentiInteri, OltreIlMassimoNonSonoLetti) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/siti/alfa";
    struct Caso {
        const char* nome;
        const char* testo;
        std::function<bool()> letto;
    };
    const Caso casi[] = {
        {"SOLVENNA.md", "## Decisioni\n- piede.php resta\n",
         [&] { return !Decisioni::delProgetto(p).empty(); }},
        {"SOLVENNA.md", "### Novità dal riferimento, per progetto\n- 2025-03-14 · applicata · Menu\n",
         [&] { return !Coerenza::novita(p).second.empty(); }},
        {"AGENTS.md", "## Decisioni\n- piede.php resta\n",
         [&] { return !Decisioni::delProgetto(p).empty(); }},
        {"CLAUDE.md", "## Decisions\n- piede.php stays\n",
         [&] { return !Decisioni::delProgetto(p).empty(); }},
        {"AGENTS.md", "cap.md: al massimo 3 righe\n", [&] { return !Limiti::dalProgetto(p).empty(); }},
        {"limiti.md", "note.md: max 10 lines\n", [&] { return !Limiti::dalProgetto(p).empty(); }},
        {"config.php", "<?php return ['profile' => 'multi'];\n",
         [&] { return Confronto::leggiConfig(p).profilo == "multi"; }},
        // Measured: past the cap a text counts as an unreadable one, 0 words.
        {"schede/b.md", "Una scheda breve.\n",
         [&] {
             const auto m = Limiti::misura(p, {prove::limite("schede/*.md", std::nullopt, 300, "parole")});
             return m.size() == 1 && m[0].misura > 0;
         }},
        {"capitoli/uno.md", "Un capitolo.\n",
         [&] {
             const auto m = Canone::controllaLimiti(
                 p, {nlohmann::json{{"file", "capitoli/*.md"}, {"massimo", 1000}, {"unita", "parole"}}});
             return m.size() == 1 && m[0].misura > 0;
         }},
    };
    for (const auto& c : casi) {
        const std::string f = p + "/" + c.nome;
        prove::scrivi(f, c.testo);
        EXPECT_TRUE(c.letto()) << c.nome << ": " << c.testo;
        // Up to the cap the document still counts, past it not at all.
        allunga(f, Massimo::documento);
        EXPECT_TRUE(c.letto()) << c.nome << " at the cap";
        allunga(f, Massimo::documento + 1);
        EXPECT_FALSE(c.letto()) << c.nome << " past the cap";
        std::filesystem::remove(f);
    }
}
