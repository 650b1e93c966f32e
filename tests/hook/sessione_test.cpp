// The hook message, the touched projects and the hand-off file, called in process.
#include "agenti/fine_lavoro_hook.h"
#include "banco.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "piattaforma/stacca.h"
#include "riferimento/coerenza.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velmora;
using prova_hook::Banco;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Gives the process's current folder, or an empty string when getcwd fails. The tests ask for it
// at run time, because the fallback they expect depends on where the test program was started.
std::string qui() {
    char b[4096];
    return ::getcwd(b, sizeof b) ? b : "";
}

// Keeps the order of the projects found, so comparing the result with a list checks their order as
// well as their paths.
std::vector<std::string> percorsi(const std::vector<FineLavoro::ProgettoToccato>& t) {
    std::vector<std::string> r;
    for (const auto& p : t) r.push_back(p.percorso);
    return r;
}

} // namespace

// The cases fix an order of preference: a non-empty cwd wins over the workspace lists, and a value
// of the wrong type is passed over for the next key. A list counts only if all of it is strings:
// ["/p/a",3] is dropped whole, so the plain string in workspace_paths gives "/p/s".
TEST(Messaggio, CartellaDellAI) {
    struct Caso {
        const char* messaggio;
        std::optional<std::string> cartella; // absent: the process's current folder
    } casi[] = {
        {R"({"session_id":"s","cwd":"/p/uno","hook_event_name":"Stop"})", "/p/uno"},
        {R"({"cwd":"","workspace_roots":["/p/a","/p/b"]})", "/p/a"},
        {R"({"workspace_roots":[""]})", ""}, // the first element, whatever it holds
        {R"({"workspace_roots":[],"workspaceRoots":["/p/r"]})", "/p/r"},
        {R"({"workspace_roots":["/p/a",3],"workspace_paths":"/p/s"})", "/p/s"},
        {R"({"workspacePaths":["/p/w"],"sessionId":"x"})", "/p/w"},
        {R"({"workspacePaths":["/p/w"],"cwd":"/p/c"})", "/p/c"},
        {R"({"cwd":5})", std::nullopt},
        {R"({"cwd":{"a":"/p"},"workspace_roots":"","workspacePaths":[["/p"]]})", std::nullopt},
        {R"({})", std::nullopt},
    };
    // A case without a folder expects the current one; value_or leaves the expected empty string
    // of the [""] case as it is, since that is a value and not an absence.
    for (const auto& c : casi)
        EXPECT_EQ(FineLavoro::cartellaDellAI(json::parse(c.messaggio)), c.cartella.value_or(qui())) << c.messaggio;
    // Valid JSON that is not an object has no keys to look up, and must fall back to the current
    // folder rather than throw.
    EXPECT_EQ(FineLavoro::cartellaDellAI(json::array({"/p"})), qui());
}

// The session is the first of the known keys that holds a non-empty string: an empty session_id or
// the number 7 gives way to the next key, while a bare "id" is not one of them.
TEST(Messaggio, SessioneEFineCodex) {
    const std::pair<const char*, std::optional<std::string>> sessioni[] = {
        {R"({"session_id":"a","conversation_id":"b"})", "a"},
        {R"({"session_id":"","sessionId":"c"})", "c"},
        {R"({"session_id":7,"conversation_id":"d"})", "d"},
        {R"({"conversationId":"e"})", "e"},
        {R"({"id":"f","conversation_id":""})", std::nullopt},
    };
    for (const auto& [m, s] : sessioni) EXPECT_EQ(FineLavoro::sessione(json::parse(m)), s) << m;

    const std::string fine = R"({"session_id":"s","cwd":"/p","hook_event_name":"SessionEnd"})";
    // True needs the exact lower-case name and a top-level object whose event is the string
    // SessionEnd. The input is raw text here, so cutting off its last brace, or sending nothing,
    // must give false and not an exception.
    const std::tuple<const char*, std::string, bool> codex[] = {
        {"codex", fine, true},
        {"claude", fine, false},
        {"Codex", fine, false},
        {"codex", R"({"hook_event_name":"Stop"})", false},
        {"codex", R"({"hook_event_name":["SessionEnd"]})", false},
        {"codex", R"([{"hook_event_name":"SessionEnd"}])", false},
        {"codex", fine.substr(0, fine.size() - 1), false},
        {"codex", "", false},
    };
    for (const auto& [ai, ingresso, atteso] : codex)
        EXPECT_EQ(FineLavoro::fineSessioneCodex(ai, ingresso), atteso) << ai << " " << ingresso;
}

// Agents that expect JSON get an empty object even when the input is empty or does not parse, at
// start and at end alike; the name is compared with its case, so "Cursor" gets nothing.
TEST(Messaggio, RispostaDipendeSoloDallAI) {
    Banco b;
    const std::string dentro = json{{"cwd", b.senzaGit}}.dump();
    for (const bool propria : {false, true}) {
        b.amb.imposta(std::string(AI::segno), propria ? std::optional<std::string>("velmora") : std::nullopt);
        for (const std::string& ingresso : {dentro, std::string("non json"), std::string()}) {
            for (const bool inizio : {false, true}) {
                EXPECT_EQ(FineLavoro::hook("cursor", ingresso, inizio), "{}\n");
                EXPECT_EQ(FineLavoro::hook("antigravity", ingresso, inizio), "{}\n");
                EXPECT_EQ(FineLavoro::hook("claude", ingresso, inizio), "");
                EXPECT_EQ(FineLavoro::hook("Cursor", ingresso, inizio), "");
            }
        }
    }
}

TEST(ProgettiToccati, DentroSopraMaiAccanto) {
    Banco b;
    const std::string p = b.progetti + "/p", p2 = b.progetti + "/p2", dalleNote = b.amb.radice() + "/note/q";
    const std::string rifC = b.amb.radice() + "/rif-c";
    for (const auto& c : {p + "/sotto/cartella", p2, dalleNote, rifC}) fs::create_directories(c);
    // p is reached through a link in one listing; rif-c lists it again.
    fs::create_directory_symlink(p, b.amb.radice() + "/collegamento");
    // The same project is thus listed under two references, once through the link and once by its
    // real path, which tests that paths are resolved before they are compared.
    b.registra({{b.rifA, {b.amb.radice() + "/collegamento", p2}}, {b.rifB, {}}, {rifC, {p}}});
    // A reference with an empty project list takes the notebook's links.
    prove::scrivi(Coerenza::fileCollegati(), json{{dalleNote, b.rifB}}.dump());

    struct Caso {
        std::string cartella;
        std::vector<std::string> toccati;
    } casi[] = {
        {p, {p}},
        {p + "/sotto/cartella", {p}},
        {p + "/sotto/../sotto", {p}},
        {b.progetti, {p, p2}},
        {p2, {p2}},
        {b.amb.radice(), {p, p2, dalleNote}},
        {b.amb.radice() + "/note", {dalleNote}},
        {"", {p, p2, dalleNote}},
        {b.altrove, {}},
        // "/" holds every project, as any other folder above them holds those below it.
        {"/", {p, p2, dalleNote}},
    };
    // The folder touches a project when it is the project, lies inside it or lies above it. Whole
    // path components must match: "/p" is a textual prefix of "/p2", yet neither touches the
    // other. An empty folder selects every project.
    for (const auto& c : casi) EXPECT_EQ(percorsi(FineLavoro::progettiToccati(c.cartella)), c.toccati) << c.cartella;

    // The project of two references comes once, with the first in code-point order.
    auto t = FineLavoro::progettiToccati(p);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].riferimento, b.rifA);
    // The project's path comes out resolved, but the reference's own list keeps the link as it was
    // registered.
    EXPECT_EQ(t[0].info.derivati, (std::vector<std::string>{b.amb.radice() + "/collegamento", p2}));
    EXPECT_EQ(FineLavoro::progettiToccati(dalleNote).at(0).riferimento, b.rifB);

    b.amb.imposta("VELMORA_DATI", b.amb.radice() + "/vuota");
    EXPECT_TRUE(FineLavoro::progettiToccati(p).empty());
}

TEST(Staccato, FileDiPassaggioPrivato) {
    Banco b;
    // A program that leaves the file alone shows what the background run would receive.
    const std::string messaggio = std::string(R"({"cwd":"/p","hook_event_name":"SessionEnd","x":")") + "\xff\xfe\"}\n";
    ASSERT_TRUE(FineLavoro::staccato("codex", messaggio, "/usr/bin/true"));
    auto nomi = b.inSfondo();
    ASSERT_EQ(nomi.size(), 1u);
    // The agent's name is followed by a random version 4 UUID in capitals: the fixed 4 is its
    // version and 8, 9, A or B its variant.
    EXPECT_TRUE(std::regex_match(
        nomi[0], std::regex("codex-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.json")))
        << nomi[0];
    const std::string file = FineLavoro::cartellaSfondo() + "/" + nomi[0];
    // The bytes ff and fe are not valid UTF-8, so this holds only if the message is handed on byte
    // for byte, without being parsed and written again.
    EXPECT_EQ(prove::leggi(file), messaggio);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: the
    // owner alone may read the message.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(FineLavoro::cartellaSfondo().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(b.amb.dati().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Staccato, FallitoNonLasciaNulla) {
    Banco b;
    const std::string m = R"({"hook_event_name":"SessionEnd"})";
    EXPECT_FALSE(FineLavoro::staccato("codex", m, b.amb.radice() + "/non-esiste"));
    EXPECT_FALSE(FineLavoro::staccato("codex", m, "true")); // never searched for by name
    // The agent's name becomes the start of a file name, so one with a slash, a space, a capital
    // or an accented letter is refused, as is an empty one.
    for (const char* ai : {"", "Codex", "../codex", "co dex", "codex/x", "còdex"})
        EXPECT_FALSE(FineLavoro::staccato(ai, m, "/usr/bin/true")) << ai;
    EXPECT_TRUE(b.inSfondo().empty());

    // The hand-off folder cannot be made.
    fs::remove_all(FineLavoro::cartellaSfondo());
    // A plain file now stands at the folder's path, so the folder can be neither created nor
    // entered.
    prove::scrivi(FineLavoro::cartellaSfondo(), "");
    EXPECT_FALSE(FineLavoro::staccato("codex", m, "/usr/bin/true"));
}

TEST(Staccato, ProcessoSenzaTerminaleNeDescrittori) {
    Banco b;
    // A descriptor this process leaves open across exec must not reach the child.
    const int ereditato = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are open in the child anyway; only a higher one would show up as leaked in
    // its report.
    ASSERT_GT(ereditato, 2);
    const std::string programma = fs::path(VELMORA_BIN).parent_path().string() + "/tests/programmi/descrittori";
    const std::string esito = b.amb.radice() + "/esito.txt";
    ASSERT_TRUE(Piattaforma::stacca(programma, {esito}));
    ::close(ereditato);
    // The detached program is not waited for, so its result file is polled for at most 500 times
    // 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(esito); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(prove::leggi(esito), "sessione=1 nulli=1 aperti=0,1,2\n");

    EXPECT_FALSE(Piattaforma::stacca(b.amb.radice() + "/non-esiste", {}));
    EXPECT_FALSE(Piattaforma::stacca("descrittori", {esito}));
}
