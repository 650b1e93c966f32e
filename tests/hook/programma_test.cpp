// velmora-hook run as the agents run it: a process, a hook message on standard input,
// and the files it leaves behind.
#include "agenti/ai.h"
#include "banco.h"
#include "base/copia.h"
#include "base/json.h"
#include "base/massimi.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace velmora;
using prova_hook::Banco;
using prova_hook::Esito;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The message shapes the agents send.
std::string claude(const std::string& cartella, const char* evento) {
    return json{{"session_id", "8d3c1f2a-claude"},
                {"transcript_path", "/home/u/.claude/projects/x/8d3c1f2a.jsonl"},
                {"cwd", cartella},
                {"permission_mode", "default"},
                {"hook_event_name", evento},
                {"source", "startup"}}
        .dump();
}
std::string cursor(const std::string& cartella) {
    return json{{"conversation_id", "c0ffee-cursor"},
                {"generation_id", "g1"},
                {"hook_event_name", "stop"},
                {"status", "completed"},
                {"workspace_roots", {cartella, "/altra/radice"}}}
        .dump();
}
std::string codex(const std::string& cartella, const char* evento = "SessionEnd") {
    return json{{"session_id", "019a-codex"},
                {"transcript_path", nullptr},
                {"cwd", cartella},
                {"model", "gpt-5-codex"},
                {"hook_event_name", evento}}
        .dump();
}

void esitoPulito(const Esito& e, const std::string& uscita) {
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(e.uscita, uscita);
    EXPECT_EQ(e.errori, "");
}

// Reads one line from a named pipe that a detached process is about to write to.
std::string rigaDalTubo(const std::string& tubo, double secondi) {
    const int fd = ::open(tubo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    std::string letto;
    const auto fine = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondi);
    while (letto.find('\n') == std::string::npos && std::chrono::steady_clock::now() < fine) {
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            letto.append(buf, static_cast<size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    return letto.size() > 20 ? letto.substr(20, letto.find('\n') - 20) : letto;
}

// The program started as a person types it: a terminal on standard input, in `cartella`.
Esito daTerminale(const std::vector<std::string>& argomenti, const std::string& cartella) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    const Esito e = prova_hook::avviaAMano(argomenti, "", {.cartella = cartella, .ingresso = slave});
    ::close(slave);
    ::close(master);
    return e;
}

} // namespace

// A message that is no JSON object is refused, whatever it holds: the reply as usual, one
// line on standard error and in the log, and for the agents that read no reply a failed
// exit. Nothing else is done, not even in a registered project.
TEST(Programma, SpazzaturaSuIngresso) {
    Banco b;
    const std::string profondo = std::string(100000, '[') + std::string(100000, ']');
    const std::string pieno = std::string(Massimo::messaggioHook, '['); // as deep as it is long
    const std::string ingressi[] = {"", "non è json", "[1,2]", "\"testo\"", "42", "{\"cwd\":", "\xff\xfe{}\x00\x01",
                                    profondo, std::string(100000, '{'), pieno};
    const std::string riga = "hook rifiutato: il messaggio dell'agente non è un oggetto JSON";
    size_t volte = 0;
    for (const auto& ingresso : ingressi) {
        for (const auto& [argomenti, uscita, codice] :
             {std::tuple{std::vector<std::string>{"cursor"}, "{}\n", 0},
              {std::vector<std::string>{"antigravity", "inizio"}, "{}\n", 0},
              {std::vector<std::string>{"claude"}, "", 1},
              {std::vector<std::string>{"codex"}, "", 1}}) {
            const Esito e = b.avvia(argomenti, ingresso, b.senzaGit);
            EXPECT_EQ(e.codice, codice) << argomenti[0];
            EXPECT_EQ(e.uscita, uscita) << argomenti[0];
            EXPECT_EQ(e.errori, "velmora-hook: " + riga + "\n") << argomenti[0];
            ++volte;
        }
    }
    EXPECT_EQ(b.righe(), std::vector<std::string>(volte, riga));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/sfondo"));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/copie"));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/fine-lavoro"));
}

// Only the agents' own ids are taken: nothing is checked or recorded under any other name.
TEST(Programma, AgenteSconosciutoRifiutato) {
    Banco b;
    for (const auto& [argomenti, nome] : {std::pair{std::vector<std::string>{"pippo"}, std::string("\"pippo\"")},
                                          {{"../../x y", "inizio"}, "\"../../x y\""},
                                          {{""}, "\"\""},
                                          {{"Claude"}, "\"Claude\""},
                                          {{}, "\"sconosciuta\""}}) {
        fs::remove(b.log());
        const Esito e = b.avvia(argomenti, claude(b.senzaGit, "Stop"));
        EXPECT_EQ(e.codice, 1) << nome;
        EXPECT_EQ(e.uscita, "") << nome;
        EXPECT_EQ(e.errori, "velmora-hook: hook rifiutato: agente sconosciuto " + nome + "\n");
        EXPECT_EQ(b.righe(), std::vector<std::string>{"hook rifiutato: agente sconosciuto " + nome});
    }
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/fine-lavoro"));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/copie"));
}

// A writer that never closes standard input is not waited for: a few seconds after its
// start the hook refuses the message and ends.
TEST(Programma, IngressoMaiChiusoFinisceAllaScadenza) {
    Banco b;
    const Esito e = prova_hook::avviaAMano({"claude"}, claude(b.senzaGit, "Stop"),
                                          {.cartella = b.altrove, .ingressoAperto = true});
    const std::string riga = "hook rifiutato: il messaggio dell'agente non è finito entro 5 secondi";
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori, "velmora-hook: " + riga + "\n");
    EXPECT_EQ(b.righe(), std::vector<std::string>{riga});
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/fine-lavoro"));
}

// Typed by hand inside a registered project, any command line only prints how the program
// is used: nothing is read, checked or logged.
TEST(Programma, DaTerminaleSoloLUso) {
    Banco b;
    for (const auto& argomenti : std::vector<std::vector<std::string>>{
             {"--help"}, {}, {"sconosciuta"}, {"claude"}, {"codex"}, {"cursor", "inizio"}}) {
        const std::string comando = argomenti.empty() ? "(niente)" : argomenti[0];
        const Esito e = daTerminale(argomenti, b.senzaGit);
        EXPECT_EQ(e.codice, 0) << comando;
        EXPECT_EQ(e.uscita, "") << comando;
        EXPECT_NE(e.errori.find("Uso: velmora-hook <agente> [inizio]"), std::string::npos) << comando;
    }
    EXPECT_FALSE(fs::exists(b.log()));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/fine-lavoro"));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/copie"));
}

TEST(Programma, IngressoOltreIlMassimo) {
    Banco b;
    // A message of exactly the size asked, working in a registered project.
    auto messaggio = [&](const char* evento, size_t dimensione) {
        json j{{"cwd", b.senzaGit}, {"hook_event_name", evento}, {"riempimento", ""}};
        j["riempimento"] = std::string(dimensione - j.dump().size(), 'x');
        return j.dump();
    };
    // One byte past the cap is refused: the reply as usual, the line, and nothing else.
    const std::string riga = "hook rifiutato: il messaggio dell'agente supera 8 MiB";
    const Esito cursore = b.avvia({"cursor"}, messaggio("stop", Massimo::messaggioHook + 1));
    EXPECT_EQ(cursore.codice, 0);
    EXPECT_EQ(cursore.uscita, "{}\n");
    EXPECT_EQ(cursore.errori, "velmora-hook: " + riga + "\n");
    for (const auto& [argomenti, evento] : {std::pair{std::vector<std::string>{"codex"}, "SessionEnd"},
                                            {{"claude", "inizio"}, "SessionStart"}}) {
        const Esito e = b.avvia(argomenti, messaggio(evento, Massimo::messaggioHook + 1));
        EXPECT_EQ(e.codice, 1) << evento;
        EXPECT_EQ(e.uscita, "") << evento;
        EXPECT_EQ(e.errori, "velmora-hook: " + riga + "\n") << evento;
    }
    EXPECT_EQ(b.righe(), std::vector<std::string>(3, riga));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/sfondo"));
    EXPECT_FALSE(Copia::leggi(b.senzaGit, "inizio"));

    // At the cap the message is handled.
    fs::remove(b.log());
    esitoPulito(b.avvia({"cursor"}, messaggio("stop", Massimo::messaggioHook)), "{}\n");
    EXPECT_EQ(b.righe(), std::vector<std::string>{b.fine("cursor", b.senzaGit)});
}

TEST(Programma, SessioniDellApplicazione) {
    Banco b;
    // A project that holds the agents' private working folder would be touched by
    // every question the application asks, were those sessions not skipped.
    b.registra({{b.rifA, {b.amb.dati()}}});
    fs::create_directories(b.amb.dati() + "/lavoro/domanda");
    fs::create_directories(b.amb.dati() + "/altro");

    const std::string lavoro = b.amb.dati() + "/lavoro/domanda";
    esitoPulito(b.avvia({"claude", "inizio"}, claude(lavoro, "SessionStart")), "");
    esitoPulito(b.avvia({"claude"}, claude(lavoro, "Stop")), "");
    esitoPulito(b.avvia({"cursor"}, cursor(lavoro)), "{}\n");
    esitoPulito(b.avvia({"cursor"}, "", lavoro), "{}\n"); // the process's own folder
    EXPECT_FALSE(fs::exists(b.log()));

    b.amb.imposta(std::string(AI::segno), "velmora");
    esitoPulito(b.avvia({"claude", "inizio"}, claude(b.senzaGit, "SessionStart")), "");
    esitoPulito(b.avvia({"claude"}, claude(b.amb.dati() + "/altro", "Stop")), "");
    esitoPulito(b.avvia({"antigravity"}, json{{"workspacePaths", {b.amb.dati()}}}.dump()), "{}\n");
    EXPECT_FALSE(fs::exists(b.log()));
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/copie"));

    // The same session of the user's own is handled.
    b.amb.imposta(std::string(AI::segno), std::nullopt);
    esitoPulito(b.avvia({"claude"}, claude(b.amb.dati() + "/altro", "Stop")), "");
    EXPECT_EQ(b.righe(), std::vector<std::string>{b.fine("claude", b.amb.dati())});
}

TEST(Programma, InizioCopiaSoloSenzaGit) {
    Banco b;
    // A session in the folder that holds both projects touches both.
    esitoPulito(b.avvia({"claude", "inizio"}, claude(b.progetti, "SessionStart")), "");
    EXPECT_TRUE(Copia::leggi(b.senzaGit, "inizio"));
    EXPECT_FALSE(Copia::leggi(b.conGit, "inizio"));
    EXPECT_EQ(b.righe(), std::vector<std::string>{"claude " + b.senzaGit + ": copia dei file prima del lavoro"});

    fs::remove(b.log());
    esitoPulito(b.avvia({"claude", "inizio"}, claude(b.conGit, "SessionStart")), "");
    EXPECT_FALSE(Copia::leggi(b.conGit, "inizio"));
    EXPECT_FALSE(fs::exists(b.log()));
}

TEST(Programma, FineCodexStaccata) {
    for (const auto& argomenti : {std::vector<std::string>{"codex"}, {"codex", "inizio"}}) {
        Banco b;
        // The log is a named pipe: the background run blocks on it until the test reads,
        // so the foreground can only have returned by not waiting for the check (one that
        // waited would be ended at its time-out, and fail), however busy the machine.
        fs::create_directories(b.amb.dati());
        ASSERT_EQ(::mkfifo(b.log().c_str(), 0600), 0);

        const Esito e = b.avvia(argomenti, codex(b.senzaGit), b.altrove, 20);
        esitoPulito(e, "");

        EXPECT_EQ(rigaDalTubo(b.log(), 20), b.fine("codex", b.senzaGit)) << argomenti.size();
        // The hand-off file was consumed before the check began.
        EXPECT_TRUE(b.inSfondo().empty());
        // The start flag does not turn a Codex end of session into a start.
        EXPECT_FALSE(Copia::leggi(b.senzaGit, "inizio"));
    }
}

TEST(Programma, FineCodexSenzaPassaggioInPrimoPiano) {
    Banco b;
    // The hand-off folder cannot be made: the check runs before the program returns.
    prove::scrivi(b.amb.dati() + "/sfondo", "");
    esitoPulito(b.avvia({"codex"}, codex(b.senzaGit)), "");
    EXPECT_EQ(b.righe(), std::vector<std::string>{b.fine("codex", b.senzaGit)});
}

TEST(Programma, SfondoSoloNellaCartellaDiPassaggio) {
    Banco b;
    const std::string sfondo = b.amb.dati() + "/sfondo";
    const std::string messaggio = codex(b.senzaGit);
    const std::string fuori = b.amb.radice() + "/fuori.json";
    const std::string accanto = b.amb.dati() + "/x.json";
    const std::string collegamento = sfondo + "/codex-collegamento.json";
    const std::string cartella = sfondo + "/codex-cartella.json";
    const std::string tubo = sfondo + "/codex-tubo.json";
    for (const auto& f : {fuori, accanto}) prove::scrivi(f, messaggio);
    fs::create_directories(cartella);
    fs::create_symlink(fuori, collegamento);
    ASSERT_EQ(::mkfifo(tubo.c_str(), 0600), 0);

    for (const auto& file : {fuori, sfondo + "/../x.json", collegamento, cartella, tubo, sfondo, std::string("x.json")})
        esitoPulito(b.avvia({"codex", "sfondo", file}, messaggio, b.amb.dati(), 20), "");
    EXPECT_EQ(prove::leggi(fuori), messaggio);
    EXPECT_EQ(prove::leggi(accanto), messaggio);
    EXPECT_TRUE(fs::is_symlink(collegamento));
    EXPECT_TRUE(fs::is_directory(cartella));
    EXPECT_TRUE(fs::is_fifo(tubo));
    EXPECT_FALSE(fs::exists(b.log()));

    // A real hand-off file is read, deleted and checked; nothing goes to standard output,
    // not even for an agent whose reply is "{}".
    const std::string passaggio = sfondo + "/cursor-1.json";
    prove::scrivi(passaggio, cursor(b.senzaGit));
    esitoPulito(b.avvia({"cursor", "sfondo", passaggio, "in più"}, "{}"), "");
    EXPECT_FALSE(fs::exists(passaggio));
    EXPECT_EQ(b.righe(), std::vector<std::string>{b.fine("cursor", b.senzaGit)});
}

TEST(Programma, RigheDiComando) {
    struct Caso {
        std::vector<std::string> argomenti;
        std::string ingresso;
        std::string uscita;
        std::string ai; // the id the log line begins with
    };
    Banco b;
    const Caso casi[] = {
        {{"codex", "sfondo"}, codex(b.senzaGit, "Stop"), "", "codex"},
        {{"claude", "altro"}, claude(b.senzaGit, "Stop"), "", "claude"},
        {{"cursor"}, cursor(b.senzaGit + "/."), "{}\n", "cursor"},
        {{"antigravity"}, json{{"workspacePaths", {b.senzaGit}}, {"sessionId", "s"}}.dump(), "{}\n", "antigravity"},
        {{"antigravity"}, json{{"workspace_paths", {b.senzaGit}}, {"conversationId", "c"}}.dump(), "{}\n",
         "antigravity"},
        {{"antigravity"}, json{{"workspaceRoots", {b.senzaGit}}}.dump(), "{}\n", "antigravity"},
    };
    for (const auto& c : casi) {
        fs::remove(b.log());
        // Each run is the project's first check again.
        fs::remove_all(b.amb.dati() + "/fine-lavoro");
        // The program works from the project folder, where a message without one leads.
        esitoPulito(b.avvia(c.argomenti, c.ingresso, b.senzaGit), c.uscita);
        // The project of two references is checked once, with the first.
        EXPECT_EQ(b.righe(), std::vector<std::string>{b.fine(c.ai, b.senzaGit)}) << c.ai;
    }
    EXPECT_FALSE(Copia::leggi(b.senzaGit, "inizio"));
}
