// The agents' hook settings over a temporary home: connecting next to the user's own
// entries, disconnecting back to the user's object, files that cannot be read, backups,
// the Codex repair and the connection state.
#include "agenti/collega.h"

#include "base/lingua.h"
#include "base/massimi.h"
#include "support/prove.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// No test creates or runs this path. It only has to turn up, shell-quoted, inside the commands
// that connecting writes.
const std::string programma = "/opt/velmora/libexec/velmora/velmora-hook";
// An entry as an earlier version wrote it: the path in double quotes.
const std::string vecchioComando = "\"/Applications/Velmora.app/Contents/Helpers/velmora-hook\" ";

class ImpostazioniAgenti : public ::testing::Test {
  protected:
    // The language goes to the test environment before anything else runs. It may already have
    // been fixed by an earlier test in the same process, which is why the tests that compare whole
    // messages skip when they find the other one.
    explicit ImpostazioniAgenti(const std::string& lingua = "it") : amb_(lingua) {}

    // An unknown agent id throws std::out_of_range here, so a typo in a test stops it instead of
    // touching some other path.
    std::string file(const std::string& ai) const { return file_.at(ai); }
    // Makes the settings folder but no settings file. That folder is what lets an agent take part
    // when connecting is called without names; with neither folder nor name the agent is passed
    // over.
    void cartella(const std::string& ai) const { fs::create_directories(fs::path(file(ai)).parent_path()); }
    void scrivi(const std::string& ai, const std::string& testo) const { prove::scrivi(file(ai), testo); }
    // Overload for JSON values, indented by two and without a final line feed. A bare string
    // literal converts equally well to std::string and to json, so calls that write raw text must
    // spell out std::string or the call is ambiguous.
    void scrivi(const std::string& ai, const json& j) const { scrivi(ai, j.dump(2)); }
    // Strict parsing: comments or trailing commas make it throw. Tests about such files compare
    // the raw text instead.
    json letto(const std::string& ai) const { return json::parse(prove::leggi(file(ai))); }
    // Where backups go when the call names no cartellaCopie. Each change gets its own subfolder in
    // here.
    std::string copie() const { return amb_.dati() + "/copie-configurazioni"; }

    // Cursor's settings switched off with a link to /dev/null, Claude Code's ordinary: the
    // link is reported after Claude Code is connected, never copied nor replaced, and it
    // stops no disconnection. Gives the description of the error.
    std::string conDevNull() const;

    // Must stay declared before file_, whose initialiser asks it for the temporary home; members
    // are initialised in order of declaration.
    prove::AmbienteProva amb_;
    std::map<std::string, std::string> file_ = Collega::fileImpostazioni(amb_.casa());
};

// A separate fixture because TEST_F takes the suite from the fixture class, and the language has
// to be chosen in the constructor.
class ImpostazioniAgentiInglese : public ImpostazioniAgenti {
  protected:
    ImpostazioniAgentiInglese() : ImpostazioniAgenti("en") {}
};

// What each agent's file holds before we come: the user's own entries (and, for
// Antigravity, a "hooks" object that is not ours to touch).
json originale(const std::string& ai) {
    // The user has a Stop entry, an event we also write to, and a PreToolUse entry, so both a
    // shared list and a list of the user's own must survive the round trip.
    if (ai == "claude")
        return json::parse(R"({"model": "opus", "hooks": {
            "Stop": [{"matcher": "", "hooks": [{"type": "command", "command": "say fatto"}]}],
            "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "guardia"}]}]}})");
    if (ai == "codex")
        return json::parse(
            R"({"hooks": {"SessionStart": [{"hooks": [{"type": "command", "command": "echo ciao"}]}],
            "Stop": [{"hooks": [{"type": "command", "command": "notifica", "timeout": 5}]}]}})");
    // The version is 2 on purpose. Connecting writes 1 into a file it creates, so a user's value
    // overwritten by ours would show up.
    if (ai == "cursor") return json::parse(R"({"version": 2, "hooks": {"stop": [{"command": "./mio.sh"}]}})");
    // Any other id lands here, in practice Antigravity. Its "hooks" object has a Stop list too,
    // which would reveal an entry of ours put in the wrong place.
    return json::parse(R"({"hooks": {"Stop": [{"command": "mio"}]}, "altro": [1, "/a/b"]})");
}

// The list under one event: Antigravity's lives in its own group.
json lista(const json& s, const std::string& ai, const std::string& evento) {
    // The section itself must exist, or at() throws. Only a missing event gives an empty list. For
    // Antigravity this means the function cannot be called on originale(), which has no group of
    // ours yet.
    const json& dove = s.at(ai == "antigravity" ? Collega::gruppoAntigravity : "hooks");
    return dove.contains(evento) ? dove.at(evento) : json::array();
}

// Works on a copy of the end events and adds the start event last, so the result covers each list
// that connecting writes for this agent.
std::vector<std::string> eventiDi(const std::string& ai) {
    auto e = Collega::eventi().at(ai);
    e.push_back(Collega::eventiInizio().at(ai));
    return e;
}

// Counts the entries of the list, not the handlers inside them: a group holding two commands of
// ours would still count as one.
int nostri(const json& l) {
    int n = 0;
    for (const auto& e : l)
        n += Collega::eDiVelmora(e);
    return n;
}

// A folder that cannot be opened gives an empty list rather than an exception. Names are sorted
// because directory iteration has no fixed order, and hidden files are included, so leftovers of a
// write would be seen.
std::vector<std::string> voci(const std::string& cartella) {
    std::vector<std::string> r;
    std::error_code e;
    for (const auto& v : fs::directory_iterator(cartella, e))
        r.push_back(v.path().filename());
    std::sort(r.begin(), r.end());
    return r;
}

// Follows symbolic links, so on a link it gives the target's mode. The mask keeps the set-id and
// sticky bits as well as rwx. A failed stat gives 0, which matches none of the modes expected
// here.
unsigned permessi(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string ImpostazioniAgenti::conDevNull() const {
    scrivi("claude", originale("claude"));
    cartella("cursor");
    fs::create_symlink("/dev/null", file("cursor"));
    std::string descrizione;
    try {
        // Without names, the agents that have a settings folder take part. Codex and Antigravity
        // have none here, so the call concerns just Claude Code and Cursor.
        Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
        // FAIL() contains a bare return and compiles only in a void function. This one returns a
        // string, so the failure is recorded and the run goes on.
        ADD_FAILURE() << "NonLette expected";
    } catch (const Collega::NonLette& e) {
        EXPECT_EQ(e.ai(), std::vector<std::string>{"cursor"});
        descrizione = e.what();
    }
    EXPECT_EQ(nostri(letto("claude")["hooks"]["Stop"]), 1);
    EXPECT_EQ(fs::read_symlink(file("cursor")), "/dev/null");
    const auto cartelle = voci(copie());
    // EXPECT, not ASSERT, for the same reason as above: the function returns a value. The loop
    // that follows therefore walks whatever folders there are instead of indexing the first.
    EXPECT_EQ(cartelle.size(), 1u);
    for (const auto& c : cartelle)
        EXPECT_EQ(voci(copie() + "/" + c), std::vector<std::string>{"claude-settings.json"});

    auto fatto = Collega::scollega(std::nullopt, {.casa = amb_.casa()});
    // Cursor is in the list although nothing was taken out of its file: the result names the
    // agents dealt with, not those whose file changed.
    EXPECT_EQ(fatto.ai, (std::vector<std::string>{"claude", "cursor"}));
    EXPECT_EQ(letto("claude"), originale("claude"));
    EXPECT_EQ(fs::read_symlink(file("cursor")), "/dev/null");
    return descrizione;
}

} // namespace

// Pins the shell line exactly. Errors are discarded and the part after || makes the line succeed
// even when the program is missing or fails. For Cursor and Antigravity that fallback also prints
// an empty JSON object. The flag at the end adds the word "inizio".
TEST(Collega, Comando) {
    EXPECT_EQ(Collega::comando("claude", programma, true),
              "'/opt/velmora/libexec/velmora/velmora-hook' claude inizio 2>/dev/null || true");
    EXPECT_EQ(Collega::comando("codex", programma, false),
              "'/opt/velmora/libexec/velmora/velmora-hook' codex 2>/dev/null || true");
    EXPECT_EQ(Collega::comando("cursor", programma, false),
              "'/opt/velmora/libexec/velmora/velmora-hook' cursor 2>/dev/null || echo '{}'");
    // Inside single quotes the space and $y are already literal, and only the quote itself needs
    // care: l'x becomes l'\''x, that is, close the quotes, an escaped quote, open them again.
    EXPECT_EQ(Collega::comando("antigravity", "/a b/l'x $y/it's/velmora-hook", true),
              "'/a b/l'\\''x $y/it'\\''s/velmora-hook' antigravity inizio 2>/dev/null || echo '{}'");
}

// How an entry is recognised as ours: its text holds "velmora-hook", or both "velmora" and
// "fine-lavoro". One of the two words alone is not enough. Keys count as well as values, and so
// does a plain string.
TEST(Collega, Segni) {
    struct Caso {
        json valore;
        bool nostro;
    };
    const Caso casi[] = {
        {json::parse(R"({"command": "/x/velmora-hook claude"})"), true},
        {json::parse(R"({"command": "\"/A/Velmora.app/velmora-hook\" claude"})"), true},
        {json::parse(R"({"velmora-fine-lavoro": {}})"), true},
        {json("velmora fine-lavoro"), true},
        {json::parse(R"({"command": "/x/Velmora-hook claude"})"), false}, // case counts
        {json::parse(R"({"command": "velmora"})"), false},
        {json::parse(R"({"command": "fine-lavoro"})"), false},
        {json::object(), false},
        {json("velmora-hook\xff"), false}, // not text that JSON can carry
    };
    // By default dump() throws on invalid UTF-8, and the last case holds such a byte. The replace
    // handler lets a failure of that case be printed.
    for (const auto& c : casi)
        EXPECT_EQ(Collega::eDiVelmora(c.valore), c.nostro)
            << c.valore.dump(-1, ' ', true, json::error_handler_t::replace);
}

TEST_F(ImpostazioniAgenti, CollegaDueVolteUnaVoceNostraDopoQuelleDellUtente) {
    for (const auto& ai : Collega::agenti()) {
        scrivi(ai, originale(ai));
        // The second round must replace our entry, not add another. Claude Code's Stop list goes
        // from one entry to two in the first round and must still have two, not three, after the
        // second.
        for (int volta = 0; volta < 2; ++volta) {
            auto fatto = Collega::collega(std::vector<std::string>{ai}, programma, {.casa = amb_.casa()});
            EXPECT_EQ(fatto.ai, std::vector<std::string>{ai});
            EXPECT_TRUE(fs::exists(fatto.copie + "/" + ai + "-" + fs::path(file(ai)).filename().string()))
                << ai;
        }
        const json s = letto(ai);
        for (const auto& evento : eventiDi(ai)) {
            const json l = lista(s, ai, evento);
            // The original Antigravity file has no group of ours, so lista() would throw on it.
            // Nothing of the user's can be in that group, hence the empty list.
            const json prima = ai == "antigravity" ? json::array() : lista(originale(ai), ai, evento);
            // Fatal on purpose: back() and the indexes used further on need a list of exactly this
            // size.
            ASSERT_EQ(l.size(), prima.size() + 1) << ai << " " << evento;
            EXPECT_EQ(nostri(l), 1) << ai << " " << evento;
            EXPECT_TRUE(Collega::eDiVelmora(l.back())) << ai << " " << evento;
            for (size_t i = 0; i < prima.size(); ++i)
                EXPECT_EQ(l[i], prima[i]) << ai << " " << evento;
        }
    }
    // The exact shapes: a Claude Code start group, Codex's short end of session with its
    // status message, Cursor's flat entry with its "version" kept, Antigravity's group.
    const std::string messaggioFine =
        Lingua::italiano() ? "Velmora · controllo di fine lavoro" : "Velmora · end-of-work check";
    // In these initialisers a list of pairs beginning with a string becomes an object, and one
    // more pair of braces around it an array of one. Losing a brace changes the expected shape
    // without a compile error. The start entry has a longer time-out, 60, than the 30 of the end
    // entries.
    EXPECT_EQ(letto("claude")["hooks"]["SessionStart"].back(),
              (json{{"hooks",
                     {{{"type", "command"},
                       {"command", Collega::comando("claude", programma, true)},
                       {"timeout", 60}}}}}));
    // The user has no SessionEnd list, so the whole list is compared. The time-out is 3 here,
    // against 30 for the same command under Stop.
    EXPECT_EQ(letto("codex")["hooks"]["SessionEnd"],
              (json::array({json{{"hooks",
                                  {{{"type", "command"},
                                    {"command", Collega::comando("codex", programma, false)},
                                    {"timeout", 3},
                                    {"statusMessage", messaggioFine}}}}}})));
    EXPECT_EQ(letto("codex")["hooks"]["Stop"].back()["hooks"][0]["timeout"], 30);
    // Cursor takes the command directly in the event's list, with no "hooks" wrapper and no
    // "type".
    EXPECT_EQ(letto("cursor")["hooks"]["afterAgentResponse"],
              (json::array({{{"command", Collega::comando("cursor", programma, false)}, {"timeout", 30}}})));
    EXPECT_EQ(letto("cursor")["version"], 2);
    json gruppo = letto("antigravity");
    EXPECT_EQ(gruppo["hooks"], originale("antigravity")["hooks"]);
    // The group is compared whole, so an extra event would fail the test. Its handlers sit
    // straight in the lists, with a "type" but without the wrapper used for Claude Code and Codex.
    EXPECT_EQ(gruppo[Collega::gruppoAntigravity],
              (json{{"Stop",
                     {{{"type", "command"},
                       {"command", Collega::comando("antigravity", programma, false)},
                       {"timeout", 30}}}},
                    {"SessionStart",
                     {{{"type", "command"},
                       {"command", Collega::comando("antigravity", programma, true)},
                       {"timeout", 60}}}}}));
    // Pretty-printed, sorted, slashes as they are, a final line feed.
    const std::string testo = prove::leggi(file("claude"));
    EXPECT_EQ(testo.back(), '\n');
    // Two spaces of indentation at the first level. Together with the order of "hooks" and
    // "model", this keeps the file readable for a user who edits it by hand.
    EXPECT_NE(testo.find("\n  \"hooks\": {"), std::string::npos);
    EXPECT_LT(testo.find("\"hooks\""), testo.find("\"model\""));
    EXPECT_NE(testo.find("/opt/velmora/libexec"), std::string::npos);
}

TEST_F(ImpostazioniAgenti, CollegaPoiScollegaRidaLOggettoDellUtente) {
    for (const auto& ai : Collega::agenti())
        scrivi(ai, originale(ai));
    Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
    // Without this check the comparison after disconnecting would also pass if connecting had
    // written nothing.
    for (const auto& ai : Collega::agenti())
        ASSERT_NE(letto(ai), originale(ai)) << ai;
    auto fatto = Collega::scollega(std::nullopt, {.casa = amb_.casa()});
    EXPECT_EQ(fatto.ai, (std::vector<std::string>{"antigravity", "claude", "codex", "cursor"}));
    // Equality of the whole object also means that lists we had to create, such as Claude Code's
    // SessionStart, are gone and not left behind empty.
    for (const auto& ai : Collega::agenti())
        EXPECT_EQ(letto(ai), originale(ai)) << ai;

    // A file that connecting wrote where none was goes again with our entries, its folder
    // (the user's) stays; one the user had, even empty, stays.
    for (const auto& ai : Collega::agenti())
        fs::remove(file(ai));
    // Codex is the one agent with a file before connecting. The others have just their folder, so
    // their files are made by us and recorded as such.
    scrivi("codex", std::string());
    Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
    Collega::scollega(std::nullopt, {.casa = amb_.casa()});
    for (const auto& ai : Collega::agenti()) {
        EXPECT_EQ(fs::exists(file(ai)), ai == "codex") << ai;
        EXPECT_TRUE(fs::is_directory(fs::path(file(ai)).parent_path())) << ai;
    }
    // The file had no text and comes back as an empty object: its content is rewritten, but its
    // existence is the user's and is respected.
    EXPECT_EQ(letto("codex"), json::object());
    // With the last created file removed, the record of created files must go too.
    EXPECT_FALSE(fs::exists(amb_.dati() + "/" + Collega::fileCreati));
}

// Installed but never started: no settings folder yet. Connected by name, the agent gets
// its folder, private, and the file it reads at its first start; disconnecting takes away
// what connecting made and what the agent left since stays.
TEST_F(ImpostazioniAgenti, AgenteMaiPartito) {
    // Antigravity's home folder is there (another tool of its maker), not its config folder.
    fs::create_directories(amb_.casa() + "/.gemini");
    const std::vector<std::string> tutte{"antigravity", "claude", "codex", "cursor"};
    // The agents are named here. With std::nullopt those without a settings folder would be passed
    // over and nothing would be created.
    auto fatto = Collega::collega(tutte, programma, {.casa = amb_.casa()});
    EXPECT_EQ(fatto.ai, tutte);
    for (const auto& ai : tutte) {
        EXPECT_EQ(permessi(fs::path(file(ai)).parent_path()), 0700u) << ai;
        EXPECT_EQ(permessi(file(ai)), 0600u) << ai;
        EXPECT_EQ(nostri(lista(letto(ai), ai, Collega::eventiInizio().at(ai))), 1) << ai;
    }
    for (const auto& [ai, c] : Collega::stato(amb_.casa())) EXPECT_TRUE(c) << ai;

    // Since then: Claude Code started and left its own files; the user gave Codex a key of
    // theirs; Cursor's "version" is as we wrote it.
    prove::scrivi(amb_.casa() + "/.claude/projects/a.jsonl", "{}");
    // Any content besides ours makes the file the user's. The key added here is what must keep it
    // from being deleted when our entries go.
    json codex = letto("codex");
    codex["mio"] = true;
    scrivi("codex", codex);
    // Three outcomes are expected. Claude Code's file goes, but its folder stays because it is no
    // longer empty. Codex's file stays with the user's key. Cursor's file and folder both go,
    // since the "version" left in it was written by us.
    Collega::scollega(std::nullopt, {.casa = amb_.casa()});
    EXPECT_FALSE(fs::exists(file("claude")));
    EXPECT_TRUE(fs::exists(amb_.casa() + "/.claude/projects/a.jsonl"));
    EXPECT_EQ(letto("codex"), (json{{"mio", true}}));
    EXPECT_FALSE(fs::exists(amb_.casa() + "/.cursor"));
    EXPECT_FALSE(fs::exists(amb_.casa() + "/.gemini/config"));
    // Removal stops at what connecting made: the config folder goes, the parent that was there
    // before stays.
    EXPECT_TRUE(fs::is_directory(amb_.casa() + "/.gemini"));

    // From then on Codex's file is the user's: connecting and disconnecting again leaves it.
    Collega::collega(std::vector<std::string>{"codex"}, programma, {.casa = amb_.casa()});
    // An empty object is just what would be deleted if the file still counted as made by us. That
    // it survives the next disconnection shows that the earlier one dropped it from the record.
    scrivi("codex", json(json::object()));
    Collega::collega(std::vector<std::string>{"codex"}, programma, {.casa = amb_.casa()});
    Collega::scollega(std::nullopt, {.casa = amb_.casa()});
    EXPECT_EQ(letto("codex"), json::object());
    EXPECT_FALSE(fs::exists(amb_.dati() + "/" + Collega::fileCreati));
}

// Where the folder cannot be made the others are connected all the same, and the error
// names each agent left out with the system's reason; an unreadable file is told first.
TEST_F(ImpostazioniAgenti, CartellaCheNonSiPuoCreare) {
    if (!Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    // A regular file stands where the folder should be, which makes creation fail whatever the
    // rights of the user running the tests. The reason expected is ENOTDIR.
    prove::scrivi(amb_.casa() + "/.claude", "non una cartella");
    prove::scrivi(amb_.casa() + "/.cursor", "nemmeno");
    try {
        Collega::collega(std::vector<std::string>{"claude", "codex", "cursor"}, programma, {.casa = amb_.casa()});
        FAIL() << "SenzaCartella expected";
    } catch (const Collega::SenzaCartella& e) {
        EXPECT_EQ(e.motivi(), (std::map<std::string, int>{{"claude", ENOTDIR}, {"cursor", ENOTDIR}}));
        // One sentence for each agent, in the order of the map. The first starts in lower case and
        // the following ones with a capital, so the text can be shown after a prefix and still
        // read as prose.
        EXPECT_EQ(e.descrizione(),
                  "non riesco a creare la cartella " + amb_.casa() +
                      "/.claude per le impostazioni di Claude Code (una parte del percorso non è una cartella), quindi non l'ho collegata. "
                      "Non riesco a creare la cartella " +
                      amb_.casa() +
                      "/.cursor per le impostazioni di Grok Build (ex Cursor) (una parte del percorso non è una cartella), quindi non l'ho "
                      "collegata.");
    }
    // The error is thrown after the agents that can be connected have been dealt with, so Codex is
    // connected even though the call failed.
    EXPECT_TRUE(Collega::stato(amb_.casa()).at("codex"));

    // The comment makes Codex's file unfit for rewriting, so the next call meets both kinds of
    // failure at once. SenzaCartella is the one thrown, and its description begins with the full
    // text of NonLette.
    scrivi("codex", std::string("// mio\n{}"));
    try {
        Collega::collega(std::vector<std::string>{"codex", "claude"}, programma, {.casa = amb_.casa()});
        FAIL() << "SenzaCartella expected";
    } catch (const Collega::SenzaCartella& e) {
        EXPECT_EQ(e.descrizione(), Collega::NonLette({"codex"}).descrizione() +
                                       " Non riesco a creare la cartella " + amb_.casa() +
                                       "/.claude per le impostazioni di Claude Code (una parte del percorso non è una cartella), quindi non "
                                       "l'ho collegata.");
    }
}

TEST_F(ImpostazioniAgenti, GruppoCondivisoPerdeSoloIlNostro) {
    // The user put a command of theirs in the same group as an entry of ours (written the
    // way an earlier version did). Only our handler may go.
    for (const std::string ai : {"claude", "codex"}) {
        const json mio{{"type", "command"}, {"command", "say fatto"}};
        // Same handler as ours but with the old path and double quotes, so it has to be recognised
        // by its marks and not by comparison with the current command.
        const json nostro{
            {"type", "command"}, {"command", vecchioComando + ai + " 2>/dev/null || true"}, {"timeout", 30}};
        // One group with two handlers, [mio, nostro]. Connecting leaves [mio] in it with its
        // matcher and appends a second group with the current command; disconnecting then drops
        // the second group and keeps the first.
        scrivi(ai, json{{"hooks", {{"Stop", {{{"matcher", ""}, {"hooks", {mio, nostro}}}}}}}});
        Collega::collega(std::vector<std::string>{ai}, programma, {.casa = amb_.casa()});
        const json stop = letto(ai)["hooks"]["Stop"];
        ASSERT_EQ(stop.size(), 2u) << ai;
        EXPECT_EQ(stop[0], (json{{"matcher", ""}, {"hooks", {mio}}})) << ai;
        EXPECT_EQ(stop[1]["hooks"][0]["command"], Collega::comando(ai, programma, false)) << ai;
        Collega::scollega(std::vector<std::string>{ai}, {.casa = amb_.casa()});
        EXPECT_EQ(letto(ai), (json{{"hooks", {{"Stop", {{{"matcher", ""}, {"hooks", {mio}}}}}}}})) << ai;
    }
}

TEST_F(ImpostazioniAgenti, VociScritteTraVirgoletteDoppieSonoRiconosciute) {
    // Antigravity is left out: its entries live in a group of their own, not under "hooks", where
    // this loop puts them.
    for (const std::string ai : {"claude", "codex", "cursor"}) {
        json s = originale(ai);
        for (const auto& evento : eventiDi(ai)) {
            const std::string c = vecchioComando + ai +
                                  (evento == Collega::eventiInizio().at(ai) ? " inizio" : "") +
                                  " 2>/dev/null || true";
            json voce = ai == "cursor"
                            ? json{{"command", c}, {"timeout", 30}}
                            : json{{"hooks", {{{"type", "command"}, {"command", c}, {"timeout", 30}}}}};
            // For an event the user does not have, operator[] creates a null and push_back turns
            // it into an array, so no list has to be prepared first.
            s["hooks"][evento].push_back(voce);
        }
        scrivi(ai, s);
        // Entries with the old path already count as connected, before anything is rewritten.
        EXPECT_TRUE(Collega::stato(amb_.casa()).at(ai)) << ai;
        Collega::collega(std::vector<std::string>{ai}, programma, {.casa = amb_.casa()});
        for (const auto& evento : eventiDi(ai)) {
            const json l = letto(ai)["hooks"][evento];
            EXPECT_EQ(nostri(l), 1) << ai << " " << evento;
            // One entry of ours could still be the old one. The missing folder name proves that it
            // was replaced by the current command.
            EXPECT_EQ(l.dump().find("Applications"), std::string::npos) << ai << " " << evento;
        }
        Collega::scollega(std::vector<std::string>{ai}, {.casa = amb_.casa()});
        EXPECT_EQ(letto(ai), originale(ai)) << ai;
    }
}

TEST_F(ImpostazioniAgenti, ScollegaSenzaNulloDaTogliereNonRiscrive) {
    for (const auto& ai : Collega::agenti()) {
        // An odd layout on purpose: it must come back byte for byte, not re-printed.
        const std::string testo = originale(ai).dump(4) + "\n\n";
        scrivi(ai, testo);
        ::chmod(file(ai).c_str(), 0644);
        // Access and modification time are both set to a fixed moment in the past. Rewriting even
        // identical bytes would move the modification time, which a comparison of the content
        // could not show.
        const struct timespec vecchio[2] = {{1577880000, 0}, {1577880000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file(ai).c_str(), vecchio, 0), 0);
    }
    auto fatto = Collega::scollega(std::nullopt, {.casa = amb_.casa()});
    // The backup is taken of each file found, even when it turns out that there was nothing to
    // remove.
    EXPECT_EQ(voci(fatto.copie), (std::vector<std::string>{"antigravity-hooks.json", "claude-settings.json",
                                                           "codex-hooks.json", "cursor-hooks.json"}));
    EXPECT_EQ(permessi(copie()), 0700u);
    EXPECT_EQ(permessi(fatto.copie), 0700u);
    for (const auto& ai : Collega::agenti()) {
        const std::string testo = originale(ai).dump(4) + "\n\n";
        EXPECT_EQ(prove::leggi(file(ai)), testo) << ai;
        struct stat st {};
        ASSERT_EQ(::stat(file(ai).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1577880000) << ai;
        const std::string copia = fatto.copie + "/" + ai + "-" + fs::path(file(ai)).filename().string();
        EXPECT_EQ(prove::leggi(copia), testo) << ai;
        // The copy is private although the original is readable by others (0644): a backup does
        // not inherit the mode of its source.
        EXPECT_EQ(permessi(copia), 0600u) << ai;
    }
}

TEST_F(ImpostazioniAgenti, PermessiECollegamentiSimboliciRestano) {
    // Claude Code's settings kept in the user's dotfiles through a link, private.
    const std::string vero = amb_.radice() + "/dotfiles/claude.json";
    prove::scrivi(vero, originale("claude").dump());
    ::chmod(vero.c_str(), 0600);
    cartella("claude");
    fs::create_symlink(vero, file("claude"));
    // Cursor's file readable by the group, as the user left it.
    scrivi("cursor", originale("cursor"));
    ::chmod(file("cursor").c_str(), 0640);

    auto fatto = Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
    EXPECT_EQ(fatto.ai, (std::vector<std::string>{"claude", "cursor"}));
    EXPECT_TRUE(fs::is_symlink(file("claude")));
    EXPECT_EQ(nostri(json::parse(prove::leggi(vero))["hooks"]["Stop"]), 1);
    EXPECT_EQ(permessi(vero), 0600u);
    // An existing file keeps its mode. The private 0600 is for files that connecting creates.
    EXPECT_EQ(permessi(file("cursor")), 0640u);
    // The backup holds the linked file's content as it was.
    EXPECT_EQ(json::parse(prove::leggi(fatto.copie + "/claude-settings.json")), originale("claude"));
    EXPECT_EQ(permessi(fatto.copie + "/claude-settings.json"), 0600u);
    // No temporary file left beside them.
    EXPECT_EQ(voci(fs::path(vero).parent_path()), std::vector<std::string>{"claude.json"});
    EXPECT_EQ(voci(amb_.casa() + "/.cursor"), std::vector<std::string>{"hooks.json"});
}

TEST_F(ImpostazioniAgenti, CartelleMancantiFileVuotiEIdSconosciuti) {
    // Without any agent's folder nothing is done, but the backup folder is there.
    auto nessuno = Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
    EXPECT_TRUE(nessuno.ai.empty());
    EXPECT_TRUE(fs::is_directory(nessuno.copie));
    EXPECT_FALSE(fs::exists(amb_.casa() + "/.claude"));

    // Cursor has a folder without a file, Claude Code a file of mere white space. Both count as
    // empty settings, not as unreadable ones.
    cartella("cursor");
    scrivi("claude", std::string(" \n\t\r\n"));
    const std::string altrove = amb_.radice() + "/altre-copie";
    // "gemini" is no known agent and is dropped without an error, and the repeated "cursor" counts
    // once. The result comes back sorted, whatever the order of the request.
    auto fatto = Collega::collega(std::vector<std::string>{"gemini", "cursor", "claude", "cursor"}, programma,
                                  {.casa = amb_.casa(), .cartellaCopie = altrove});
    EXPECT_EQ(fatto.ai, (std::vector<std::string>{"claude", "cursor"}));
    EXPECT_EQ(fs::path(fatto.copie).parent_path(), altrove);
    // Cursor had no file, so there was nothing of it to copy.
    EXPECT_EQ(voci(fatto.copie), std::vector<std::string>{"claude-settings.json"});

    const json cursor = letto("cursor");
    EXPECT_EQ(cursor["version"], 1);
    for (const auto& evento : eventiDi("cursor"))
        EXPECT_EQ(cursor["hooks"][evento].size(), 1u) << evento;
    // Exactly the events of eventiDi and no other list.
    EXPECT_EQ(cursor["hooks"].size(), 4u);
    EXPECT_EQ(permessi(file("cursor")), 0600u);
    EXPECT_EQ(nostri(letto("claude")["hooks"]["Stop"]), 1);

    // Disconnecting an agent without a file is no error, and it is left out.
    EXPECT_EQ(
        Collega::scollega(std::vector<std::string>{"codex", "gemini", "cursor"}, {.casa = amb_.casa()}).ai,
        std::vector<std::string>{"cursor"});
}

TEST_F(ImpostazioniAgenti, CommentiEVirgoleFinaliSiLeggonoMaNonSiRiscrivono) {
    // Holds an entry of ours next to comments, while the Cursor text further on has none of ours.
    // That difference decides which of the two is reported when disconnecting.
    const std::string conCommento =
        "// le mie impostazioni\n"
        "{\"hooks\": {\"Stop\": [{\"hooks\": [{\"type\": \"command\", /* mio */ \"command\": "
        "\"'/x/velmora-hook' claude 2>/dev/null || true\"}]}]}}\n";
    const std::string conVirgola =
        "{\"version\": 1, \"hooks\": {\"stop\": [{\"command\": \"./mio.sh\"},],},}";
    scrivi("claude", conCommento);
    scrivi("cursor", conVirgola);
    EXPECT_EQ(Collega::leggi(file("cursor")),
              json::parse(R"({"version": 1, "hooks": {"stop": [{"command": "./mio.sh"}]}})"));
    EXPECT_EQ(Collega::leggi(file("claude"))["hooks"]["Stop"][0]["hooks"][0]["type"], "command");
    // leggi() tolerates comments and trailing commas because it is for looking. This one refuses
    // them, since writing the parsed object back would lose the user's comments.
    EXPECT_FALSE(Collega::leggiPerScrivere(file("claude")));
    EXPECT_FALSE(Collega::leggiPerScrivere(file("cursor")));

    // Looking sees our entry in the commented file; editing refuses both files.
    auto stato = Collega::stato(amb_.casa());
    EXPECT_TRUE(stato["claude"]);
    EXPECT_FALSE(stato["cursor"]);
    cartella("codex");
    try {
        Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
        FAIL() << "NonLette expected";
    } catch (const Collega::NonLette& e) {
        EXPECT_EQ(e.ai(), (std::vector<std::string>{"claude", "cursor"}));
    }
    EXPECT_EQ(prove::leggi(file("claude")), conCommento);
    EXPECT_EQ(prove::leggi(file("cursor")), conVirgola);
    // The readable one was written all the same.
    EXPECT_EQ(nostri(letto("codex")["hooks"]["Stop"]), 1);

    // Disconnecting reports only the unreadable file that carries our marks.
    try {
        // Cursor's file is just as unfit for rewriting, but with no mark of ours in it there is
        // nothing to remove and so nothing to report.
        Collega::scollega(std::nullopt, {.casa = amb_.casa()});
        FAIL() << "NonLette expected";
    } catch (const Collega::NonLette& e) {
        EXPECT_EQ(e.ai(), std::vector<std::string>{"claude"});
    }
    EXPECT_EQ(prove::leggi(file("claude")), conCommento);
    EXPECT_EQ(prove::leggi(file("cursor")), conVirgola);
    // Codex was disconnected even though the call ended with an exception.
    EXPECT_FALSE(Collega::stato(amb_.casa())["codex"]);
}

TEST_F(ImpostazioniAgenti, IlleggibiliNonSonoMaiRiscritti) {
    // Not an object, broken, not UTF-8, a folder and a dangling link in the file's place.
    const std::string lista = "[1, 2]\n", rotto = "{\"hooks\": ", nonUtf8 = "{\"a\": \"\xff\"}";
    scrivi("claude", lista);
    scrivi("codex", rotto);
    scrivi("antigravity", nonUtf8);
    // A folder where the file should be must be reported like the others, not taken for a missing
    // file.
    fs::create_directories(file("cursor"));
    try {
        Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
        FAIL() << "NonLette expected";
    } catch (const Collega::NonLette& e) {
        // The ids come in the agents' own order, while the message sorts by the names shown to the
        // user, which puts Antigravity first.
        EXPECT_EQ(e.ai(), (std::vector<std::string>{"claude", "codex", "cursor", "antigravity"}));
        if (Lingua::italiano()) {
            EXPECT_STREQ(
                e.what(),
                "non riesco a leggere le impostazioni di Antigravity, Claude Code, Codex, Grok Build (ex "
                "Cursor), quindi non le ho toccate. Forse contengono commenti o un errore: chiedi a "
                "una tua AI di controllarle, poi riprova.");
        }
    }
    EXPECT_EQ(prove::leggi(file("claude")), lista);
    EXPECT_EQ(prove::leggi(file("codex")), rotto);
    EXPECT_EQ(prove::leggi(file("antigravity")), nonUtf8);
    EXPECT_TRUE(fs::is_directory(file("cursor")));

    fs::remove(file("codex"));
    // A link to a missing target is not a missing file. If it were, connecting would either
    // replace the user's link or create a file wherever it points.
    fs::create_symlink(amb_.radice() + "/non-c-e.json", file("codex"));
    EXPECT_THROW(Collega::collega(std::vector<std::string>{"codex"}, programma, {.casa = amb_.casa()}),
                 Collega::NonLette);
    EXPECT_TRUE(fs::is_symlink(file("codex")));
    EXPECT_FALSE(fs::exists(amb_.radice() + "/non-c-e.json"));
}

TEST_F(ImpostazioniAgenti, MessaggioNonLette) {
    if (!Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    Collega::NonLette e({"codex", "claude"});
    // ai() keeps the order it was given, codex before claude; the sorting is done for the message
    // alone.
    EXPECT_EQ(e.ai(), (std::vector<std::string>{"codex", "claude"}));
    EXPECT_EQ(e.descrizione(),
              "non riesco a leggere le impostazioni di Claude Code, Codex, quindi non le ho toccate. "
              "Forse contengono commenti o un errore: chiedi a una tua AI di controllarle, poi riprova.");
    // An id without a display name is shown as it is instead of failing.
    EXPECT_STREQ(Collega::NonLette({"nuova"}).what(),
                 "non riesco a leggere le impostazioni di nuova, quindi non le ho toccate. Forse contengono "
                 "commenti o "
                 "un errore: chiedi a una tua AI di controllarle, poi riprova.");
}

TEST_F(ImpostazioniAgentiInglese, MessaggioNonLetteInInglese) {
    if (Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    EXPECT_STREQ(Collega::NonLette({"cursor", "antigravity"}).what(),
                 "I can't read the settings of Antigravity, Grok Build (ex Cursor), so I left them "
                 "untouched. They may "
                 "contain comments or a mistake: ask one of your AIs to check them, then try again.");
    cartella("codex");
    Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
    // The status message is written into the settings in the language in force when connecting, so
    // it belongs to this test as much as the error texts do.
    EXPECT_EQ(letto("codex")["hooks"]["SessionStart"][0]["hooks"][0]["statusMessage"], "Velmora · file copy");
    prove::scrivi(amb_.casa() + "/.claude", "");
    // The exception is built by hand with EACCES, so the wording is checked without needing a real
    // refusal by the system. The home is passed along because the message gives the full path.
    EXPECT_STREQ(Collega::SenzaCartella({{"claude", EACCES}}, amb_.casa()).what(),
                 ("I can't create the folder " + amb_.casa() +
                  "/.claude for the settings of Claude Code (permission denied), so I didn't connect it.")
                     .c_str());
}

TEST_F(ImpostazioniAgenti, RiparazioneFineSessioneCodex) {
    struct Caso {
        json attesa;
        bool cambia;
    };
    // Time-outs too large for a 64-bit integer are lowered too.
    const Caso casi[] = {
        {30, true},    {30.0, true}, {1e300, true}, {1e19, true}, {18446744073709551615ull, true},
        {"30", false}, {3, false},   {2, false},    {30.5, false}};
    for (const auto& c : casi) {
        // Each case starts without backups, so the checks on their presence and number speak of
        // this case alone.
        fs::remove_all(copie());
        json s = originale("codex");
        // Two handlers that must not change surround ours: the user's group with the very same
        // time-out of 30, and a command with 40 inside our own group. A repair by event or by
        // group would alter one of them.
        s["hooks"]["SessionEnd"] = json::array({
            json{{"hooks", {{{"type", "command"}, {"command", "mio-fine"}, {"timeout", 30}}}}},
            json{{"hooks",
                  {{{"type", "command"},
                    {"command", Collega::comando("codex", programma, false)},
                    {"timeout", c.attesa}},
                   {{"type", "command"}, {"command", "altro"}, {"timeout", 40}}}}},
        });
        scrivi("codex", s);
        const std::string prima = prove::leggi(file("codex"));

        EXPECT_EQ(Collega::sistemaFineSessioneCodex({.casa = amb_.casa()}), c.cambia) << c.attesa;
        // When there is nothing to repair, the file must stay byte for byte and no backup folder
        // may appear.
        if (!c.cambia) {
            EXPECT_EQ(prove::leggi(file("codex")), prima) << c.attesa;
            EXPECT_FALSE(fs::exists(copie())) << c.attesa;
            continue;
        }
        // The expected object differs from the starting one in a single value, so comparing the
        // whole also covers the neighbouring handlers.
        json atteso = s;
        atteso["hooks"]["SessionEnd"][1]["hooks"][0]["timeout"] = Collega::fineSessioneCodex;
        EXPECT_EQ(letto("codex"), atteso);
        const auto cartelle = voci(copie());
        ASSERT_EQ(cartelle.size(), 1u);
        EXPECT_EQ(voci(copie() + "/" + cartelle[0]), std::vector<std::string>{"codex-hooks.json"});
        EXPECT_EQ(prove::leggi(copie() + "/" + cartelle[0] + "/codex-hooks.json"), prima);

        // Once repaired, nothing more to do and no new backup.
        fs::remove_all(copie());
        EXPECT_FALSE(Collega::sistemaFineSessioneCodex({.casa = amb_.casa()}));
        EXPECT_FALSE(fs::exists(copie()));
    }
    // No file, or one that is not strict JSON: nothing, and no exception.
    fs::remove(file("codex"));
    EXPECT_FALSE(Collega::sistemaFineSessioneCodex({.casa = amb_.casa()}));
    // The entry would need the repair, with our mark and a time-out of 30, but the comment rules
    // out a rewrite. The answer is a plain false, unlike connecting, which throws.
    scrivi("codex", std::string("// x\n{\"hooks\": {\"SessionEnd\": [{\"hooks\": [{\"command\": "
                                "\"velmora-hook\", \"timeout\": 30}]}]}}"));
    EXPECT_FALSE(Collega::sistemaFineSessioneCodex({.casa = amb_.casa()}));
}

TEST_F(ImpostazioniAgenti, StatoESenzaInizio) {
    for (const auto& ai : Collega::agenti())
        scrivi(ai, originale(ai));
    EXPECT_EQ(Collega::stato(amb_.casa()),
              (std::map<std::string, bool>{
                  {"antigravity", false}, {"claude", false}, {"codex", false}, {"cursor", false}}));
    // None of the agents is connected yet. A missing start entry matters only for those that have
    // our end entries, so the list is empty.
    EXPECT_TRUE(Collega::senzaInizio(amb_.casa()).empty());

    Collega::collega(std::vector<std::string>{"claude", "cursor", "antigravity"}, programma,
                     {.casa = amb_.casa()});
    EXPECT_EQ(Collega::stato(amb_.casa()),
              (std::map<std::string, bool>{
                  {"antigravity", true}, {"claude", true}, {"codex", false}, {"cursor", true}}));
    EXPECT_TRUE(Collega::senzaInizio(amb_.casa()).empty());

    // What an older version left: end entries only (Claude Code without its start list,
    // Antigravity with an empty one).
    json claude = letto("claude");
    claude["hooks"].erase("SessionStart");
    scrivi("claude", claude);
    json antigravity = letto("antigravity");
    // An empty start list must count the same as no list.
    antigravity[Collega::gruppoAntigravity]["SessionStart"] = json::array();
    scrivi("antigravity", antigravity);
    EXPECT_EQ(Collega::senzaInizio(amb_.casa()), (std::vector<std::string>{"antigravity", "claude"}));

    // A missing file and one that cannot be read at all count as not connected.
    fs::remove(file("cursor"));
    // The text holds our marks but is not JSON even for the tolerant reader. The state comes from
    // parsed entries, not from a search in the text, so Codex stays unconnected.
    scrivi("codex", std::string("{velmora-hook fine-lavoro"));
    EXPECT_EQ(Collega::stato(amb_.casa()),
              (std::map<std::string, bool>{
                  {"antigravity", true}, {"claude", true}, {"codex", false}, {"cursor", false}}));
}

TEST_F(ImpostazioniAgenti, OgniModificaHaLaSuaCopia) {
    scrivi("claude", originale("claude"));
    // Connecting and disconnecting at once, as fast as the calls go: most often within one
    // second, and never may a later backup replace an earlier one.
    auto a = Collega::collega(std::vector<std::string>{"claude"}, programma, {.casa = amb_.casa()});
    auto b = Collega::scollega(std::vector<std::string>{"claude"}, {.casa = amb_.casa()});
    auto c = Collega::collega(std::vector<std::string>{"claude"}, programma, {.casa = amb_.casa()});
    // Three calls, three folders: names made from the time alone could coincide within one second.
    EXPECT_EQ(voci(copie()).size(), 3u);
    for (const auto& f : {a.copie, b.copie, c.copie}) {
        EXPECT_EQ(fs::path(f).parent_path(), copie());
        EXPECT_EQ(permessi(f), 0700u);
    }
    EXPECT_EQ(json::parse(prove::leggi(a.copie + "/claude-settings.json")), originale("claude"));
    // Backups are taken before the change, so the one made by disconnecting still holds our entry,
    // while the one of the next connection again matches the user's object.
    EXPECT_EQ(nostri(json::parse(prove::leggi(b.copie + "/claude-settings.json"))["hooks"]["Stop"]), 1);
    EXPECT_EQ(json::parse(prove::leggi(c.copie + "/claude-settings.json")), originale("claude"));
}

TEST_F(ImpostazioniAgenti, ImpostazioniCheNonSonoFileRegolari) {
    if (!Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    EXPECT_EQ(conDevNull(),
              "non riesco a leggere le impostazioni di Grok Build (ex Cursor), quindi non le ho toccate. "
              "Forse contengono commenti o un errore: chiedi a una tua AI di controllarle, poi riprova.");
}

TEST_F(ImpostazioniAgentiInglese, ImpostazioniCheNonSonoFileRegolariInInglese) {
    if (Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    EXPECT_EQ(conDevNull(),
              "I can't read the settings of Grok Build (ex Cursor), so I left them untouched. They may "
              "contain comments or a mistake: ask one of your AIs to check them, then try again.");
}

TEST_F(ImpostazioniAgenti, ImpostazioniOltreIlMassimo) {
    // Our entries at the start of a file made huge without writing it (the rest is zeros).
    cartella("codex");
    // The file is first connected in the ordinary way, so our entries really are in it when it is
    // made too large.
    Collega::collega(std::vector<std::string>{"codex"}, programma, {.casa = amb_.casa()});
    // Removes the backups of the preparation, leaving the final check with just those made by the
    // two refused calls.
    fs::remove_all(copie());
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(file("codex"), Massimo::impostazioni + 1);
    scrivi("claude", originale("claude"));

    for (int volta = 0; volta < 2; ++volta) {
        try {
            if (volta == 0)
                Collega::collega(std::nullopt, programma, {.casa = amb_.casa()});
            else
                Collega::scollega(std::nullopt, {.casa = amb_.casa()}); // our entries may be in it
            FAIL() << "NonLette expected";
        } catch (const Collega::NonLette& e) {
            // Codex is reported in both rounds. When disconnecting, a file too large to read
            // cannot be searched for our marks, so the user has to be told instead of being left
            // to think that it is done.
            EXPECT_EQ(e.ai(), std::vector<std::string>{"codex"}) << volta;
        }
        EXPECT_EQ(fs::file_size(file("codex")), Massimo::impostazioni + 1);
    }
    // Claude Code's file was connected, then disconnected; the large one was never copied.
    EXPECT_EQ(letto("claude"), originale("claude"));
    for (const auto& c : voci(copie()))
        EXPECT_EQ(voci(copie() + "/" + c), std::vector<std::string>{"claude-settings.json"});
    // Not being able to read the file counts as not connected, even though our entries are at its
    // start.
    EXPECT_FALSE(Collega::stato(amb_.casa())["codex"]);
    EXPECT_FALSE(Collega::sistemaFineSessioneCodex({.casa = amb_.casa()}));
}

TEST_F(ImpostazioniAgenti, ContenutoCheUnaRiscritturaCambierebbe) {
    struct Caso {
        std::string testo;
        bool riscritto;
    };
    // Parsing and printing again would lose something in the refused cases: the 24-digit integer
    // would be rounded to a double, and of two equal keys only one would remain, at the top level
    // as well as deeper in the user's own "env". The accepted case is safe from that:
    // 18446744073709551615 is the largest unsigned 64-bit integer and keeps its digits.
    const Caso casi[] = {
        {R"({"limite": 123456789012345678901234})", false},
        {R"({"hooks": {}, "hooks": {"Stop": []}})", false},
        {R"({"env": {"A": "1", "A": "2"}})", false},
        // Another spelling of the same numbers is no loss.
        {R"({"n": [1e2, 1.10, 18446744073709551615]})", true},
    };
    for (const auto& c : casi) {
        scrivi("claude", c.testo);
        if (c.riscritto) {
            Collega::collega(std::vector<std::string>{"claude"}, programma, {.casa = amb_.casa()});
            // The numbers are compared by value, since their spelling may change: 1.10 can come
            // back as 1.1.
            EXPECT_EQ(letto("claude")["n"], json::parse(c.testo)["n"]) << c.testo;
            continue;
        }
        EXPECT_THROW(Collega::collega(std::vector<std::string>{"claude"}, programma, {.casa = amb_.casa()}),
                     Collega::NonLette)
            << c.testo;
        EXPECT_EQ(prove::leggi(file("claude")), c.testo);
    }
}
