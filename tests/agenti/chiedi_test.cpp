// AI::chiedi driven through the fake agent, for every agent and every way a run can end.
#include "finto_agente.h"

#include "base/esegui.h"
#include "base/lingua.h"
#include "piattaforma/parole.h"
#include "piattaforma/programmi_ai.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace velmora;
using nlohmann::json;
using prove::ConFintoAgente;

namespace {

class Chiedi : public ConFintoAgente {
  protected:
    // The agent of the last question, and its child when it has one, are gone soon (the
    // bound only guards against a hang).
    void nessunoResta(bool conFiglio) {
        const int agente = avvio()["pid"].get<int>();
        EXPECT_TRUE(prove::entro(30, [&] { return !prove::inVita(agente); })) << "the agent outlived its question";
        if (!conFiglio) return;
        ASSERT_TRUE(prove::entro(30, [&] { return nipote() != 0; }));
        const int figlioDellAgente = nipote();
        EXPECT_TRUE(prove::entro(30, [&] { return !prove::inVita(figlioDellAgente); }))
            << "the child outlived the question";
        ::kill(figlioDellAgente, SIGKILL);
    }
};

// What follows an agent's name when it has no program (the platform's words).
const std::string nonInstallato(Piattaforma::parola(Piattaforma::Parola::nonInstallato).it);

std::string usoFinito(const std::string& nome) {
    return "Hai finito l'uso compreso nel tuo abbonamento di " + nome +
           " per ora. Riprova più tardi, oppure scegli un'altra AI nelle Impostazioni.";
}

} // namespace

TEST_F(Chiedi, OgniAgenteRispondeConIlSuoConteggio) {
    // A value of the marker inherited from outside is replaced, not passed on.
    amb.imposta("TANVIKS_DOMANDA_DI", "altro");
    struct Caso {
        std::string ai, programma;
        int64_t consumo;
    };
    const Caso casi[] = {
        {"claude", "claude", 110}, {"codex", "codex", 12345}, {"gemini", "agy", 321}, {"cursor", "cursor-agent", 18}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.ai);
        const std::string domanda = "Che cosa vedi?\n\n--- dati ---\n{\"a\": 1}";
        amb.imposta("FINTO_AGENTE_RISPOSTA", "{\"esito\": \"ok\"}\nseconda riga");
        auto r = AI::chiedi(c.ai, domanda);
        EXPECT_EQ(r.errore, std::nullopt);
        EXPECT_EQ(r.testo, "{\"esito\": \"ok\"}\nseconda riga");
        EXPECT_EQ(r.consumo, c.consumo);
        EXPECT_GE(r.secondi, 0);
        EXPECT_LT(r.secondi, 30);
        EXPECT_EQ(r.secondi * 10, std::round(r.secondi * 10));

        auto a = avvio();
        ASSERT_TRUE(a.is_object());
        const std::string prompt = prove::premessa + "\n\n" + domanda + (Lingua::italiano() ? "" : prove::inglese);
        EXPECT_EQ(a["programma"], c.programma);
        EXPECT_EQ(a["argomenti"].get<std::vector<std::string>>(), AI::comando(c.ai, prompt));
        EXPECT_EQ(a["cartella"], Base::reale(AI::lavoro()));
        EXPECT_EQ(a["segno"], "velmora");
        // On standard input where the program reads it there, else as an argument.
        EXPECT_EQ(a["ingresso"], AI::sullIngresso(c.ai) ? prompt : "");
    }
}

// What the question carries (a project's texts and differences) must not be readable by
// other users in the agent's command line, as long as the agent is at work.
TEST_F(Chiedi, LaDomandaNonSiVedeFraIProcessi) {
    const std::string segnale = amb.radice() + "/fine";
    amb.imposta("FINTO_AGENTE_ASPETTA", segnale);
    const std::string domanda = "--- config.php ---\nDB_NAME=negozio_segreto";
    for (const auto& [ai, programma] : prove::programmiAgenti) {
        SCOPED_TRACE(ai);
        std::filesystem::remove(registro);
        std::filesystem::remove(segnale);
        std::thread domandaInCorso([&, ai = ai] { EXPECT_EQ(AI::chiedi(ai, domanda).errore, std::nullopt); });
        ASSERT_TRUE(prove::entro(30, [&] { return avvio().is_object(); }));
        const std::string riga = prove::leggi("/proc/" + std::to_string(avvio()["pid"].get<int>()) + "/cmdline");
        prove::scrivi(segnale, "");
        domandaInCorso.join();
        // Antigravity and Grok Build read their question only as an argument.
        EXPECT_EQ(riga.find("negozio_segreto") != std::string::npos, !AI::sullIngresso(ai));
        EXPECT_EQ(AI::sullIngresso(ai), ai == "claude" || ai == "codex");
    }
}

// An agent that writes without end on standard error: the run keeps only the end of it and
// shows a last line that a window can lay out, without the megabytes. (The time-out only
// guards against a hang.)
TEST_F(Chiedi, ErroriSenzaFine) {
    amb.imposta("FINTO_AGENTE_MODO", "sfogo");
    for (long megabyte : {10, 50}) {
        SCOPED_TRACE(megabyte);
        amb.imposta("FINTO_AGENTE_QUANTI", std::to_string(megabyte << 20));
        rusage prima{};
        ::getrusage(RUSAGE_SELF, &prima);
        auto r = AI::chiedi("claude", "domanda", 50);
        rusage dopo{};
        ::getrusage(RUSAGE_SELF, &dopo);
        EXPECT_EQ(r.errore, std::string(300, 'x') + "\u2026");
        // The peak grows by a few copies of the kept megabyte at most (kilobytes here).
        EXPECT_LT(dopo.ru_maxrss - prima.ru_maxrss, 32 * 1024);
    }
}

// Quitting ends the questions at work with all they started, as the time-out does, before
// the process exits: also an agent and a child of its that ignore the request to terminate,
// the child in a session of its own too (the process that quits is gone at once, so the one that ends them is its quit,
// not the grace of the run). None starts after that.
TEST_F(Chiedi, UscendoNonRestaNessuno) {
    // The child also in a session of its own, out of the group's reach.
    const std::pair<const char*, bool> casi[] = {{"famiglia", false}, {"ostinato", false}, {"ostinato", true}};
    for (const auto& [modo, staccato] : casi) {
        SCOPED_TRACE(std::string(modo) + (staccato ? " staccato" : ""));
        amb.imposta("FINTO_AGENTE_MODO", modo);
        amb.imposta("FINTO_AGENTE_STACCATO", staccato ? std::optional<std::string>("1") : std::nullopt);
        std::filesystem::remove(registro);
        std::filesystem::remove(figlio);
        const std::string errore = prove::comeUnProcessoCheEsce(
            [&]() -> std::string {
                RispostaAI r;
                std::thread domandaInCorso([&] { r = AI::chiedi("codex", "domanda"); });
                const bool partito = prove::entro(30, [&] { return avvio().is_object() && nipote() != 0; });
                const auto inizio = std::chrono::steady_clock::now();
                AI::fermaDomande();
                domandaInCorso.join();
                if (!partito) return "l'agente non è partito";
                if (std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count() > 10)
                    return "la domanda non è finita subito";
                if (!r.errore) return "una domanda fermata è riuscita";
                Base::chiudiFigli();

                const json primo = avvio();
                if (AI::chiedi("claude", "domanda").errore != "Claude Code non è partito")
                    return "una domanda è partita dopo";
                if (avvio() != primo) return "un agente è partito dopo";
                return "";
            },
            amb.radice());
        EXPECT_EQ(errore, "");
        const int agente = avvio()["pid"].get<int>(), figlioDellAgente = nipote();
        EXPECT_TRUE(prove::entro(10, [&] { return !prove::inVita(agente) && !prove::inVita(figlioDellAgente); }))
            << "the agent's group outlived the process";
        ::kill(figlioDellAgente, SIGKILL);
    }
}

// However the agent's program leaves its question, the answer comes a moment later, whole,
// and every process of the run is ended with it: a child that holds the output (in the
// program's group, or in a session of its own that no group signal reaches, also one that
// ignores the request to terminate), or the outputs closed with the program still there
// (also ignoring it). The minute of the time-out only guards the test: a question that
// waited for it, or for the program's 100 seconds, would have failed.
TEST_F(Chiedi, LaRispostaArrivaENonRestaNessuno) {
    struct Caso {
        const char* modo;
        bool staccato, sordo;
    };
    const Caso casi[] = {
        {"lascia", false, false}, {"lascia", true, false}, {"lascia", true, true},
        {"chiude", false, false}, {"chiude", false, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.modo) + (c.staccato ? " staccato" : "") + (c.sordo ? " sordo" : ""));
        amb.imposta("FINTO_AGENTE_MODO", c.modo);
        amb.imposta("FINTO_AGENTE_STACCATO", c.staccato ? std::optional<std::string>("1") : std::nullopt);
        amb.imposta("FINTO_AGENTE_SORDO", c.sordo ? std::optional<std::string>("1") : std::nullopt);
        std::filesystem::remove(figlio);
        auto r = AI::chiedi("claude", "domanda", 60);
        EXPECT_EQ(r.errore, std::nullopt);
        EXPECT_EQ(r.testo, "Risposta finta di claude");
        EXPECT_EQ(r.consumo, 110);
        nessunoResta(std::string(c.modo) == "lascia");
    }
}

// At its time-out a question ends with everything it started: an agent and its child that
// ignore the request to terminate, the child also in a session of its own.
TEST_F(Chiedi, AlTempoScadutoFinisceTutto) {
    amb.imposta("FINTO_AGENTE_MODO", "ostinato");
    for (const bool staccato : {false, true}) {
        SCOPED_TRACE(staccato);
        amb.imposta("FINTO_AGENTE_STACCATO", staccato ? std::optional<std::string>("1") : std::nullopt);
        std::filesystem::remove(figlio);
        auto r = AI::chiedi("gemini", "domanda", 3);
        EXPECT_EQ(r.errore, "nessuna risposta in 3 secondi");
        EXPECT_EQ(r.testo, "");
        EXPECT_GE(r.secondi, 2.9);
        EXPECT_LT(r.secondi, 30) << "the question waited for the agent";
        nessunoResta(true);
    }
}

// What else the agent's program prints around its answer object (a runtime's warning line
// before it, a telemetry object after it) leaves the answer as it is.
TEST_F(Chiedi, AltroIntornoAllaRisposta) {
    const std::string avviso = "(node:4242) Warning: The `punycode` module is deprecated.";
    const std::string telemetria = R"({"type":"system","subtype":"telemetry","result":"no","response":"no"})";
    const std::pair<std::optional<std::string>, std::optional<std::string>> intorno[] = {
        {avviso, std::nullopt}, {std::nullopt, telemetria}, {avviso, telemetria}};
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"esito": "ok"})");
    for (const auto& [prima, dopo] : intorno) {
        amb.imposta("FINTO_AGENTE_PRIMA", prima);
        amb.imposta("FINTO_AGENTE_DOPO", dopo);
        for (const auto& [ai, consumo] :
             std::map<std::string, int64_t>{{"claude", 110}, {"gemini", 321}, {"cursor", 18}}) {
            SCOPED_TRACE(ai + " " + prima.value_or("") + " " + dopo.value_or(""));
            auto r = AI::chiedi(ai, "domanda");
            EXPECT_EQ(r.errore, std::nullopt);
            EXPECT_EQ(r.testo, R"({"esito": "ok"})");
            EXPECT_EQ(r.consumo, consumo);
        }
    }
}

// A program that ends well with plain text where its answer object was due has answered
// that text, whole and trimmed, without a count; only an empty one fails.
TEST_F(Chiedi, UnaRispostaInTestoSemplice) {
    amb.imposta("FINTO_AGENTE_MODO", "testo");
    for (const std::string ai : {"claude", "gemini", "cursor"}) {
        SCOPED_TRACE(ai);
        amb.imposta("FINTO_AGENTE_RISPOSTA", "\n  Ecco la mia opinione:\n" R"({"type":"result","result":"{\"esito)" " \n");
        auto r = AI::chiedi(ai, "domanda");
        EXPECT_EQ(r.errore, std::nullopt);
        EXPECT_EQ(r.testo, "Ecco la mia opinione:\n" R"({"type":"result","result":"{\"esito)");
        EXPECT_EQ(r.consumo, std::nullopt);
        amb.imposta("FINTO_AGENTE_RISPOSTA", " \n ");
        EXPECT_EQ(AI::chiedi(ai, "domanda").errore, "risposta vuota");
    }
}

// An answer object that says the question failed shows the agent's own error text, with
// either exit status; the usual messages where its text names the usage limit or the
// sign-in, the usual detail where it gives no text.
TEST_F(Chiedi, LErroreDellAgente) {
    amb.imposta("FINTO_AGENTE_MODO", "testo");
    struct Caso {
        std::string risposta;
        std::function<std::string(const std::string&)> errore;
    };
    const Caso casi[] = {
        {R"({"type":"result","subtype":"success","is_error":true,)"
         R"("result":"API Error: 500 {\"type\":\"error\",\"error\":{\"message\":\"Internal server error\"}}"})",
         [](const std::string&) {
             return std::string(R"(API Error: 500 {"type":"error","error":{"message":"Internal server error"}})");
         }},
        {R"({"type":"result","is_error":true,"result":"API Error: 401 · Please run /login"})",
         [](const std::string& n) { return n + " non ha fatto l'accesso per l'uso da programma"; }},
        {R"({"type":"result","is_error":true,"result":"API Error: 429 rate limit reached"})", usoFinito},
        {R"({"type":"result","is_error":true,"result":""})",
         [](const std::string&) { return std::string("risposta vuota"); }},
    };
    for (const auto& c : casi)
        for (const std::string codice : {"0", "1"})
            for (const std::string ai : {"claude", "cursor"}) {
                SCOPED_TRACE(ai + " " + codice + " " + c.risposta);
                amb.imposta("FINTO_AGENTE_RISPOSTA", c.risposta);
                amb.imposta("FINTO_AGENTE_CODICE", codice);
                EXPECT_EQ(AI::chiedi(ai, "domanda").errore, c.errore(AI::nome(ai)));
            }
}

TEST_F(Chiedi, OgniFallimentoHaIlSuoMessaggio) {
    struct Caso {
        const char* modo;
        std::function<std::string(const std::string&)> errore;
    };
    const Caso casi[] = {
        {"limite", usoFinito},
        {"accesso", [](const std::string& n) { return n + " non ha fatto l'accesso per l'uso da programma"; }},
        {"vuota", [](const std::string&) { return std::string("risposta vuota"); }},
        {"crash", [](const std::string&) { return std::string("errore interno: qualcosa si è rotto"); }},
        // Over 16 MiB, whatever it holds: never parsed.
        {"enorme", [](const std::string&) { return std::string("risposta troppo lunga"); }},
    };
    for (const auto& c : casi) {
        for (const auto& [ai, nome] : AI::nomi()) {
            SCOPED_TRACE(std::string(c.modo) + " " + ai);
            amb.imposta("FINTO_AGENTE_MODO", c.modo);
            auto r = AI::chiedi(ai, "domanda");
            EXPECT_EQ(r.errore, c.errore(nome));
            EXPECT_GE(r.secondi, 0);
        }
    }
}

TEST_F(Chiedi, RispostaVuotaConUscitaZero) {
    // Claude's "result" is empty: the last line of the standard error decides; blanks
    // alone on the standard error still count as given; the answer object itself is no
    // message.
    amb.imposta("FINTO_AGENTE_RISPOSTA", "");
    struct Caso {
        std::optional<std::string> errori;
        std::string atteso;
    };
    const Caso casi[] = {
        {"prima riga\nultima riga\n\n", "ultima riga"},
        {"   ", "risposta vuota"},
        {std::nullopt, "risposta vuota"},
    };
    for (const auto& c : casi) {
        amb.imposta("FINTO_AGENTE_ERRORI", c.errori);
        auto r = AI::chiedi("claude", "domanda");
        EXPECT_EQ(r.testo, "");
        EXPECT_EQ(r.consumo, 110);
        EXPECT_EQ(r.errore, c.atteso);
    }
}

TEST_F(Chiedi, TempoScaduto) {
    amb.imposta("FINTO_AGENTE_MODO", "lenta");
    auto r = AI::chiedi("gemini", "domanda", 1);
    EXPECT_EQ(r.errore, "nessuna risposta in 1 secondi");
    EXPECT_EQ(r.testo, "");
    EXPECT_EQ(r.consumo, std::nullopt);
    EXPECT_GE(r.secondi, 0.9);
    EXPECT_LT(r.secondi, 5);
}

TEST_F(Chiedi, NonInstallatoONonPartito) {
    // An id outside the runner's table, such as the hook's "antigravity", has no program.
    auto r = AI::chiedi("antigravity", "domanda");
    EXPECT_EQ(r.errore, "antigravity " + nonInstallato);
    EXPECT_EQ(r.testo, "");
    EXPECT_EQ(r.secondi, 0);
    EXPECT_TRUE(AI::comando("antigravity", "domanda").empty());

    // A file that is executable but cannot be started.
    const std::string codex = cartellaProgrammi() + "/codex";
    std::filesystem::remove(codex);
    prove::scrivi(codex, "#!/percorso/che/non/esiste\n");
    ::chmod(codex.c_str(), 0755);
    r = AI::chiedi("codex", "domanda");
    EXPECT_EQ(r.errore, "Codex non è partito");
    EXPECT_EQ(r.testo, "");
    EXPECT_EQ(r.secondi, 0);

    // Without the fake programs, an agent that has no system-wide install either.
    for (const auto& [ai, programma] : prove::programmiAgenti) std::filesystem::remove(cartellaProgrammi() + "/" + programma);
    const auto trovati = AI::programmi();
    for (const auto& [ai, nome] : AI::nomi()) {
        if (trovati.count(ai)) continue; // installed on this machine
        EXPECT_EQ(AI::chiedi(ai, "domanda").errore, nome + " " + nonInstallato);
    }
    EXPECT_EQ(avvio(), nullptr);
}

TEST_F(Chiedi, DomandaLunga) {
    const std::string domanda(200 * 1024, 'x');
    const std::string prompt = prove::premessa + "\n\n" + domanda + (Lingua::italiano() ? "" : prove::inglese);
    ASSERT_TRUE(AI::troppoLunga(prompt));

    auto r = AI::chiedi("claude", domanda);
    EXPECT_EQ(r.errore, std::nullopt);
    auto a = avvio();
    EXPECT_EQ(a["argomenti"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"-p", "--tools", "", "--no-session-persistence", "--output-format", "json",
                                        "--settings", "{\"disableAllHooks\":true}"}));
    EXPECT_EQ(a["ingresso"], prompt);

    r = AI::chiedi("codex", domanda);
    EXPECT_EQ(r.errore, std::nullopt);
    EXPECT_EQ(r.consumo, 12345);
    a = avvio();
    EXPECT_EQ(a["argomenti"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"exec", "-s", "read-only", "--skip-git-repo-check", "-c",
                                        "features.hooks=false", "-C", AI::lavoro(), "-"}));
    EXPECT_EQ(a["ingresso"], prompt);

    std::filesystem::remove(registro);
    EXPECT_EQ(AI::chiedi("gemini", domanda).errore, "La domanda è troppo lunga per Antigravity");
    auto c = AI::chiedi("cursor", domanda);
    EXPECT_EQ(c.errore, "La domanda è troppo lunga per Grok Build (ex Cursor)");
    EXPECT_EQ(c.secondi, 0);
    EXPECT_EQ(avvio(), nullptr);
}

TEST(AI, ArgomentiDiOgniAgente) {
    prove::AmbienteProva amb;
    const std::string p = "la domanda";
    // Claude Code and Codex read the prompt on standard input.
    EXPECT_EQ(AI::comando("claude", p),
              (std::vector<std::string>{"-p", "--tools", "", "--no-session-persistence", "--output-format", "json",
                                        "--settings", "{\"disableAllHooks\":true}"}));
    // The settings text is exactly these 24 characters: compact, no blanks.
    EXPECT_EQ(AI::comando("claude", p).back().size(), 24u);
    EXPECT_EQ(AI::comando("codex", p),
              (std::vector<std::string>{"exec", "-s", "read-only", "--skip-git-repo-check", "-c",
                                        "features.hooks=false", "-C", amb.dati() + "/lavoro", "-"}));
    EXPECT_EQ(AI::comando("gemini", p), (std::vector<std::string>{"-p", p, "--mode", "plan", "--print-timeout", "900s",
                                                                  "--output-format", "json"}));
    EXPECT_EQ(AI::comando("cursor", p),
              (std::vector<std::string>{"-p", p, "--mode", "ask", "--trust", "--output-format", "json"}));
    EXPECT_TRUE(AI::comando("", p).empty());

    // The limit counts the argument's final NUL.
    const size_t massimo = Piattaforma::argomentoMassimo().value_or(SIZE_MAX);
    if (massimo != SIZE_MAX) {
        EXPECT_FALSE(AI::troppoLunga(std::string(massimo - 1, 'a')));
        EXPECT_TRUE(AI::troppoLunga(std::string(massimo, 'a')));
    }
}

TEST(AI, NomiEAmbiente) {
    EXPECT_EQ(AI::nomi(), (std::map<std::string, std::string>{{"claude", "Claude Code"},
                                                            {"codex", "Codex"},
                                                            {"gemini", "Antigravity"},
                                                            {"cursor", "Grok Build (ex Cursor)"}}));
    EXPECT_EQ(AI::nome("antigravity"), "antigravity");
    EXPECT_EQ(AI::ordine(), (std::vector<std::string>{"claude", "codex", "gemini", "cursor"}));

    // The agent a request starts with.
    const std::map<std::string, std::string> claudeGemini{{"claude", "/c"}, {"gemini", "/g"}};
    EXPECT_EQ(AI::scelta("codex", claudeGemini), "claude"); // preferred but not installed
    EXPECT_EQ(AI::scelta("gemini", claudeGemini), "gemini");
    EXPECT_EQ(AI::scelta(std::nullopt, {{"cursor", "/x"}, {"gemini", "/g"}}), "gemini");
    EXPECT_EQ(AI::scelta("claude", {}), "");
    EXPECT_EQ(AI::segno, "TANVIKS_DOMANDA_DI");

    prove::AmbienteProva amb;
    amb.imposta("TANVIKS_DOMANDA_DI", "altro");
    auto a = AI::ambiente();
    EXPECT_EQ(a["TANVIKS_DOMANDA_DI"], "velmora");
    EXPECT_EQ(a["HOME"], amb.casa());
}
