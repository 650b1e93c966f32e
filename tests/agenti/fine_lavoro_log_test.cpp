// The end-of-work log and the display names of the hook's agent ids.
#include "agenti/fine_lavoro_log.h"
#include "base/esegui.h"
#include "base/fine_lavoro_nomi.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "support/prove.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velmora;

namespace {

const std::regex data("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} ");

std::vector<std::string> righe(const std::string& file) {
    auto r = Testo::righe(prove::leggi(file));
    EXPECT_FALSE(r.empty());
    EXPECT_EQ(r.back(), ""); // every line ends with a line feed
    if (!r.empty()) r.pop_back();
    return r;
}

} // namespace

TEST(FineLavoroLog, PrimaRigaPoiInCoda) {
    prove::AmbienteProva amb;
    const std::string dati = amb.dati() + "/nuova/cartella";
    amb.imposta("VELMORA_DATI", dati);
    EXPECT_EQ(FineLavoro::fileLog(), dati + "/fine-lavoro.log");

    const std::string progetto = amb.radice() + "/il mio progetto";
    FineLavoro::registra("codex " + progetto + ": niente di cambiato");
    FineLavoro::registra("notifica: Titolo | riga uno\nriga due\r\n2000-01-01 00:00:00 falsa");

    auto r = righe(FineLavoro::fileLog());
    ASSERT_EQ(r.size(), 2u);
    for (const auto& riga : r) EXPECT_TRUE(std::regex_search(riga, data)) << riga;
    EXPECT_EQ(r[0].substr(20), "codex " + progetto + ": niente di cambiato");
    EXPECT_EQ(Testo::dividi(r[0], ' ')[2], "codex");
    // Line breaks inside a text cannot start a line of their own.
    EXPECT_EQ(r[1].substr(20), "notifica: Titolo | riga uno riga due  2000-01-01 00:00:00 falsa");
}

TEST(FineLavoroLog, NonFallisceMai) {
    prove::AmbienteProva amb;
    // The data folder cannot be made: a file stands in its way.
    prove::scrivi(amb.radice() + "/file", "x");
    amb.imposta("VELMORA_DATI", amb.radice() + "/file/dati");
    FineLavoro::registra("niente");
    EXPECT_FALSE(std::filesystem::exists(amb.radice() + "/file/dati"));
}

// A link at the log's name is never written through, whether it leads to the user's own
// document or to a file yet to be made, and a folder there would refuse every line: either
// is kept aside, said, and the log starts anew.
TEST(FineLavoroLog, NonScriveAttraversoUnCollegamento) {
    namespace fs = std::filesystem;
    struct Caso {
        const char* nome;
        std::function<void(const std::string& log, const std::string& altrove)> prepara;
        bool lettera; // the user's file stands, as it was
    };
    const Caso casi[] = {
        {"collegamento a un file",
         [](const std::string& l, const std::string& a) {
             prove::scrivi(a, "cara Anna\n");
             fs::create_symlink(a, l);
         },
         true},
        {"collegamento a niente",
         [](const std::string& l, const std::string& a) { fs::create_symlink(a, l); }, false},
        {"cartella", [](const std::string& l, const std::string&) { fs::create_directories(l + "/dentro"); },
         false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        prove::AmbienteProva amb;
        const std::string log = FineLavoro::fileLog(), altrove = amb.casa() + "/lettera.txt";
        fs::create_directories(amb.dati());
        c.prepara(log, altrove);

        EXPECT_TRUE(FineLavoro::registra("claude /p: niente di cambiato"));
        if (c.lettera)
            EXPECT_EQ(prove::leggi(altrove), "cara Anna\n");
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(altrove)));
        if (!fs::is_regular_file(fs::symlink_status(log))) {
            ADD_FAILURE() << "the log is still no file of its own";
            continue;
        }
        const auto r = righe(log);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_TRUE(Testo::iniziaCon(r[0].substr(20),
                                     log + ": non era un file, messo da parte come " + log + ".illeggibile-"))
            << r[0];
        EXPECT_EQ(r[1].substr(20), "claude /p: niente di cambiato");
        const std::string daParte = r[0].substr(r[0].rfind(' ') + 1);
        EXPECT_TRUE(fs::exists(fs::symlink_status(daParte)));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(daParte)));
    }
}

TEST(FineLavoroLog, OttoProcessiInsieme) {
    prove::AmbienteProva amb;
    const std::string programma = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/registra_righe";
    std::vector<std::thread> processi;
    std::vector<int> codici(8, -2);
    for (int p = 0; p < 8; ++p)
        processi.emplace_back([&, p] {
            auto u = Base::esegui(programma, {"p" + std::to_string(p), "500"}, {.attesa = 110});
            codici[static_cast<size_t>(p)] = u ? u->codice : -3;
        });
    for (auto& t : processi) t.join();
    EXPECT_EQ(codici, std::vector<int>(8, 0));

    auto r = righe(FineLavoro::fileLog());
    EXPECT_EQ(r.size(), 4000u);
    const std::regex forma("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} (p[0-7] riga \\d+) 2000-01-01 00:00:00 falsa  fine$");
    std::set<std::string> viste;
    for (const auto& riga : r) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(riga, m, forma)) << riga;
        EXPECT_TRUE(viste.insert(m[1]).second) << riga;
    }
    EXPECT_EQ(viste.size(), 4000u);
}

TEST(FineLavoroNomi, IdDelleVociHook) {
    EXPECT_EQ(FineLavoro::nomi(), (std::map<std::string, std::string>{{"claude", "Claude Code"},
                                                                     {"codex", "Codex"},
                                                                     {"cursor", "Grok Build (ex Cursor)"},
                                                                     {"antigravity", "Antigravity"}}));
    EXPECT_EQ(FineLavoro::nome("antigravity"), "Antigravity");
    EXPECT_EQ(FineLavoro::nome("sconosciuta"), "sconosciuta");
    EXPECT_EQ(FineLavoro::nome("gemini"), "gemini"); // the runner's id, not the hook's
}
