// Which agent made each commit and added each file: co-author trailers, then the short
// hashes in the agents' own conversation stores.
#include "opinioni/autori.h"

#include "base/elenco.h"
#include "base/esegui.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
namespace fs = std::filesystem;

namespace velmora::Autori {
void PrintTo(const Salvataggio& s, std::ostream* o) {
    *o << s.commit << '|' << s.data << '|' << s.titolo << '|' << s.ai;
}
} // namespace velmora::Autori

namespace {

using Insieme = std::set<std::string>;

// The line an agent's store keeps after it committed, as its JSON lines hold Git's output.
std::string rigaCommit(const std::string& hash, const std::string& titolo, bool radice = false) {
    return R"({"type":"tool_result","output":"[main )" + std::string(radice ? "(root-commit) " : "") +
           hash.substr(0, 7) + "] " + titolo + R"(\n 1 file changed"})" + "\n";
}

// Compresses a file in place to "<file>.zst" with the system's decompressor program.
std::string comprimi(const std::string& percorso) {
    auto zstd = Autori::zstd();
    EXPECT_TRUE(zstd) << "zstd is installed by scripts/install-deps";
    auto u = Base::esegui(zstd.value_or("/usr/bin/zstd"), {"-q", "--rm", "-f", percorso}, {.attesa = 60});
    EXPECT_TRUE(u && u->codice == 0) << (u ? u->errori : "zstd did not start");
    return percorso + ".zst";
}

// A home with the four agents' stores and a repository whose commits they made.
struct Banco {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea c;
    prove::RepoProva repo{c / "sito"};
    std::string primo, secondo, terzo, quarto, quinto;

    Banco() {
        repo.scrivi("index.php", "<?php echo 1;\n");
        primo = repo.commit("Primo", "2024-03-01T10:00:00+01:00");
        repo.scrivi("a.js", "a\n");
        // The trailer names Claude, while Codex's store also holds this hash.
        secondo = repo.commit("Secondo\n\nCo-authored-by: Claude <noreply@anthropic.com>",
                              "2024-03-02T10:00:00+01:00");
        repo.scrivi("b.js", "b\n");
        terzo = repo.commit("Terzo", "2024-03-03T10:00:00+01:00");
        repo.scrivi("c.js", "c\n");
        quarto = repo.commit("Quarto", "2024-03-04T10:00:00+01:00");
        repo.scrivi("d.js", "d\n");
        quinto = repo.commit("Quinto", "2024-03-05T10:00:00+01:00");

        const std::string& casa = ambiente.casa();
        // Claude Code: one session file per project folder.
        prove::scrivi(casa + "/.claude/projects/-home-sito/sessione.jsonl",
                      R"({"type":"user","message":"fai il commit"})"
                      "\n" +
                          rigaCommit(secondo, "Secondo"));
        // Codex: a dated session, compressed, and an archived one in plain text.
        prove::scrivi(casa + "/.codex/sessions/2024/03/01/rollout-1.jsonl", rigaCommit(primo, "Primo", true));
        comprimi(casa + "/.codex/sessions/2024/03/01/rollout-1.jsonl");
        prove::scrivi(casa + "/.codex/archived_sessions/rollout-2.jsonl", rigaCommit(secondo, "Secondo"));
        // The third commit's hash is in two stores: the fixed order of agents decides.
        prove::scrivi(casa + "/.cursor/chats/ab12/chat-1/store.db",
                      std::string("SQLite format 3\0\xff\xfe", 19) + rigaCommit(terzo, "Terzo"));
        prove::scrivi(casa + "/.gemini/antigravity-cli/conversations/c1.jsonl", rigaCommit(terzo, "Terzo"));
        prove::scrivi(casa + "/.gemini/antigravity/conversations/c2.jsonl", rigaCommit(quarto, "Quarto"));
        comprimi(casa + "/.gemini/antigravity/conversations/c2.jsonl");
    }

    std::string corto(const std::string& h) const { return h.substr(0, 7); }
};

} // namespace

TEST(Autori, Chi) {
    const std::string h = "abcdef0123456789abcdef0123456789abcdef01";
    struct Caso {
        const char* nome;
        std::string corpo;
        Autori::Codici codici;
        std::optional<std::string> ai;
    };
    const Caso casi[] = {
        {"trailer beats a store hash",
         "Fix\n\nCo-authored-by: Claude <noreply@anthropic.com>\n",
         {{"codex", {"abcdef0"}}},
         "claude"},
        {"any letter case", "CO-AUTHORED-BY: CLAUDE OPUS", {}, "claude"},
        {"two trailers: table order",
         "Co-authored-by: Codex <codex@openai.com>\nCo-authored-by: Claude",
         {},
         "claude"},
        {"codex by its maker's domain", "co-authored-by: bot <bot@openai.com>", {}, "codex"},
        {"cursor", "Co-authored-by: Cursor Agent <cursoragent@cursor.com>", {}, "cursor"},
        {"antigravity", "Co-authored-by: Antigravity <x@google.com>", {}, "gemini"},
        // The agent's word must stand on the trailer's own line, and as a whole word.
        {"word on the next line", "Co-authored-by: someone\nclaude did it", {}, std::nullopt},
        {"part of a longer word", "Co-authored-by: claudette", {}, std::nullopt},
        {"store hash", "Fix", {{"codex", {"abcdef0"}}}, "codex"},
        {"hash in two stores: table order",
         "Fix",
         {{"gemini", {"abcdef0"}}, {"codex", {"abcdef01"}}},
         "codex"},
        {"12 digits", "", {{"cursor", {"abcdef012345"}}}, "cursor"},
        {"the whole hash", "", {{"cursor", {h}}}, "cursor"},
        {"6 digits never", "", {{"claude", {"abcdef"}}}, std::nullopt},
        {"upper case never", "", {{"claude", {"ABCDEF0"}}}, std::nullopt},
        {"not a prefix", "", {{"claude", {"bcdef01"}}}, std::nullopt},
        {"an agent outside the four", "", {{"altro", {"abcdef0"}}}, std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Autori::chi(h, c.corpo, c.codici), c.ai);
    }
}

// The line Git prints after a commit, however a store wraps it.
TEST(Autori, RigaDelCommit) {
    prove::CartellaTemporanea t;
    struct Caso {
        std::string riga;
        Insieme codici;
    };
    const Caso casi[] = {
        {"[main abc1234] Titolo", {"abc1234"}},
        {"[main (root-commit) abc1234] Primo", {"abc1234"}},
        {"[feature/x-1.2_b abcdef012345] t", {"abcdef012345"}},
        // Inside a JSON string, after an escaped line end.
        {R"({"out":"ok\n[main 1234567] t\n"})", {"1234567"}},
        {"[main abc1234] uno, poi [dev 7654321] due", {"abc1234", "7654321"}},
        {"[main abcdef0123456] 13 digits", {}},
        {"[main abc123] 6 digits", {}},
        {"[main ABC1234] upper case", {}},
        {"[ma in abc1234] a blank in the branch", {}},
        {"[] [main abc1234 ] [ main abc1234]", {}},
        // Bytes that are not UTF-8 around it change nothing.
        {"\xff\xfe[main abc1234]\xc3", {"abc1234"}},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.riga);
        const std::string cartella = t / std::to_string(n++);
        prove::scrivi(cartella + "/s.jsonl", "prima\n" + c.riga + "\ndopo");
        EXPECT_EQ(Autori::codiciDalleChat(Autori::Chat{{"claude", {cartella}}}),
                  (Autori::Codici{{"claude", c.codici}}));
    }
}

TEST(Autori, CodiciDalleChatDiOgniAgente) {
    Banco b;
    const auto codici = Autori::codiciDalleChat();
    EXPECT_EQ(codici, (Autori::Codici{{"claude", {b.corto(b.secondo)}},
                                      {"codex", {b.corto(b.primo), b.corto(b.secondo)}},
                                      {"cursor", {b.corto(b.terzo)}},
                                      {"gemini", {b.corto(b.terzo), b.corto(b.quarto)}}}));
    // Every agent given has an entry, with or without stores.
    EXPECT_EQ(Autori::codiciDalleChat(Autori::Chat{{"claude", {}}, {"codex", {b.c / "manca"}}}),
              (Autori::Codici{{"claude", {}}, {"codex", {}}}));
}

TEST(Autori, DellaCartella) {
    Banco b;
    const auto s = Autori::dellaCartella(b.repo.percorso(), Autori::codiciDalleChat());
    auto otto = [](const std::string& h) { return h.substr(0, 8); };
    EXPECT_EQ(s.salvataggi, (std::vector<Autori::Salvataggio>{
                                {otto(b.quinto), "2024-03-05", "Quinto", "sconosciuta"},
                                {otto(b.quarto), "2024-03-04", "Quarto", "gemini"},
                                {otto(b.terzo), "2024-03-03", "Terzo", "cursor"},
                                {otto(b.secondo), "2024-03-02", "Secondo", "claude"},
                                {otto(b.primo), "2024-03-01", "Primo", "codex"},
                            }));
    EXPECT_EQ(
        s.conteggi,
        (Autori::Conteggi{{"sconosciuta", 1}, {"gemini", 1}, {"cursor", 1}, {"claude", 1}, {"codex", 1}}));

    // Outside any work tree: nothing.
    const auto fuori = Autori::dellaCartella(b.c.percorso(), {});
    EXPECT_TRUE(fuori.salvataggi.empty());
    EXPECT_TRUE(fuori.conteggi.empty());
}

// With the variable present, even empty, only the copy shipped with the program counts;
// without such a copy, compressed stores are skipped and the rest is still read.
TEST(Autori, SoloZstdInterno) {
    Banco b;
    ASSERT_TRUE(Autori::zstd());
    b.ambiente.imposta("VELMORA_SOLO_ZSTD_INTERNO", "");
    EXPECT_FALSE(Autori::zstd());
    const auto codici = Autori::codiciDalleChat();
    EXPECT_EQ(codici.at("codex"), Insieme{b.corto(b.secondo)});
    EXPECT_EQ(codici.at("gemini"), Insieme{b.corto(b.terzo)});
    EXPECT_EQ(Autori::dellaCartella(b.repo.percorso(), codici).salvataggi[1].ai, "sconosciuta");

    // The shipped copy: "<prefix>/libexec/velmora/zstd" beside the program's "bin".
    const std::string programma = b.c / "inst/bin/Velmora";
    const std::string interno = b.c / "inst/libexec/velmora/zstd";
    prove::scrivi(programma, "");
    prove::scrivi(interno, "#!/bin/sh\n");
    EXPECT_FALSE(Autori::zstd(programma));
    fs::permissions(interno, fs::perms::owner_all);
    EXPECT_EQ(Autori::zstd(programma), interno);
    b.ambiente.imposta("VELMORA_SOLO_ZSTD_INTERNO", std::nullopt);
    EXPECT_EQ(Autori::zstd(programma), interno);
}

// Stores are read line by line whatever they hold: no file can hang the reading or make
// it hold more than one line.
TEST(Autori, StoriDifficili) {
    Banco b;
    const std::string s = b.c / "store";
    // A line over 16 MiB is skipped; the next one is read.
    prove::scrivi(s + "/lunga.jsonl", std::string(16u << 20, 'x') + "[main 1111111]\n[main 2222222]\n");
    // A named pipe is never opened, also when it is named like a compressed store.
    ASSERT_EQ(::mkfifo((s + "/tubo.jsonl").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((s + "/tubo.jsonl.zst").c_str(), 0600), 0);
    // A linked folder is not entered; a linked file is read.
    prove::scrivi(b.c / "altrove/a.jsonl", "[main 3333333]\n");
    fs::create_directory_symlink(b.c / "altrove", s + "/cartella-collegata");
    fs::create_symlink(b.c / "altrove/a.jsonl", s + "/file-collegato.jsonl");
    // Hidden files are read, also in folders that a project's listing skips by name; a
    // never-open folder is not, nor a link into one.
    prove::scrivi(s + "/.nascosto", "[main 4444444]\n");
    prove::scrivi(s + "/-home-u-sito-venv/s.jsonl", "[main 4444445]\n");
    prove::scrivi(s + "/.cache/s.jsonl", "[main 4444446]\n");
    prove::scrivi(s + "/chiusa/x.jsonl", "[main 5555555]\n");
    prove::scrivi(b.c / "vietata/y.jsonl", "[main 6666666]\n");
    fs::create_symlink(b.c / "vietata/y.jsonl", s + "/verso-vietata.jsonl");
    prove::scrivi(Base::fileMaiAprire(),
                  R"({")" + s + R"(": ["chiusa"], ")" + b.c.percorso() + R"(": ["vietata"]})");
    // Of a compressed store's output only the first 64 MiB is read: the line at the cut
    // still counts, up to the cut.
    {
        const std::string inizio = "[main 7777777]\n", ultimo = "[main 8888888]";
        const std::string riga = std::string(1023, 'y') + "\n";
        const size_t finoA = (64u << 20) - ultimo.size();
        std::ofstream f(s + "/grande.jsonl", std::ios::binary);
        f << inizio;
        size_t scritti = inizio.size();
        for (; scritti + riga.size() <= finoA; scritti += riga.size())
            f << riga;
        f << std::string(finoA - scritti, 'z') << ultimo << "\n[main 9999999]\n";
    }
    comprimi(s + "/grande.jsonl");

    EXPECT_EQ(Autori::codiciDalleChat(Autori::Chat{{"claude", {s}}}).at("claude"),
              (Insieme{"2222222", "3333333", "4444444", "4444445", "4444446", "7777777", "8888888"}));
}

TEST(Autori, DeiFile) {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea c;
    prove::RepoProva repo(c / "repo");
    repo.scrivi("fuori.php", "x");
    repo.scrivi("sito/a.php", "a");
    repo.scrivi("sito/tab\tnome.js", "t");
    repo.commit("Uno\n\nCo-authored-by: Codex <codex@openai.com>", "2024-01-01T10:00:00Z");
    repo.scrivi("sito/b.php", "b");
    repo.commit("Due\n\nCo-authored-by: Claude <noreply@anthropic.com>", "2024-01-02T10:00:00Z");
    repo.togli("sito/a.php");
    repo.commit("Tre", "2024-01-03T10:00:00Z");
    // Added again by another agent: the older addition keeps the credit.
    repo.scrivi("sito/a.php", "a di nuovo");
    repo.commit("Quattro\n\nCo-authored-by: Claude <noreply@anthropic.com>", "2024-01-04T10:00:00Z");
    repo.scrivi("fuori.php", "y");
    repo.commit("Cinque", "2024-01-05T10:00:00Z");
    repo.scrivi("sito/nuovo.php", "mai salvato");

    const std::string sito = repo / "sito";
    const auto storia = Autori::dellaCartella(sito, {});
    // Only the commits that touch the folder.
    std::vector<std::string> titoli;
    for (const auto& s : storia.salvataggi)
        titoli.push_back(s.titolo);
    EXPECT_EQ(titoli, (std::vector<std::string>{"Quattro", "Tre", "Due", "Uno"}));
    EXPECT_EQ(storia.conteggi, (Autori::Conteggi{{"claude", 2}, {"sconosciuta", 1}, {"codex", 1}}));

    EXPECT_EQ(Autori::deiFile(sito, {"a.php", "b.php", "tab\tnome.js", "nuovo.php", "fuori.php"},
                              storia.salvataggi),
              (std::map<std::string, std::string>{{"a.php", "codex"},
                                                  {"b.php", "claude"},
                                                  {"tab\tnome.js", "codex"},
                                                  {"nuovo.php", "sconosciuta"},
                                                  {"fuori.php", "sconosciuta"}}));
    // Without the folder's commits every file is unknown; outside a work tree, nothing.
    EXPECT_EQ(Autori::deiFile(sito, {"b.php"}, {}),
              (std::map<std::string, std::string>{{"b.php", "sconosciuta"}}));
    EXPECT_TRUE(Autori::deiFile(c.percorso(), {"b.php"}, storia.salvataggi).empty());
}
