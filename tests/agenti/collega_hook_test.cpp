// The written hook entries as the agents use them: each command line handed to a shell
// with a real hook message on standard input does what starting velmora-hook itself
// does, even from a folder whose name a shell would otherwise act on; without the
// program, Cursor and Antigravity still get their "{}".
#include "agenti/ai.h"
#include "agenti/collega.h"
#include "base/esegui.h"
#include "base/impostazioni.h"
#include "base/testo.h"
#include "support/prove.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace velmora;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string hookVero = VELMORA_BIN "/velmora-hook";

// One entry of ours as written in an agent's settings.
struct Voce {
    std::string ai, evento, comando;
    bool inizio = false;
};

// Connects all four agents in a home of its own and collects the command of each event.
std::vector<Voce> vociScritte(const std::string& programma) {
    prove::AmbienteProva amb;
    const auto file = Collega::fileImpostazioni(amb.casa());
    for (const auto& [ai, f] : file)
        fs::create_directories(fs::path(f).parent_path());
    Collega::collega(std::nullopt, programma, {.casa = amb.casa()});
    std::vector<Voce> r;
    for (const auto& ai : Collega::agenti()) {
        const json s = json::parse(prove::leggi(file.at(ai)));
        auto eventi = Collega::eventi().at(ai);
        eventi.push_back(Collega::eventiInizio().at(ai));
        for (const auto& evento : eventi) {
            const bool inizio = evento == Collega::eventiInizio().at(ai);
            json voce = ai == "antigravity" ? s.at(Collega::gruppoAntigravity).at(evento).back()
                                            : s.at("hooks").at(evento).back();
            if (voce.contains("hooks")) voce = voce["hooks"][0];
            r.push_back({ai, evento, voce.at("command").get<std::string>(), inizio});
        }
    }
    return r;
}

// The hook message each agent sends, for a session working in `cartella`.
std::string messaggio(const std::string& ai, const std::string& evento, const std::string& cartella) {
    if (ai == "cursor")
        return json{{"conversation_id", "c0ffee"},
                    {"generation_id", "g1"},
                    {"hook_event_name", evento},
                    {"workspace_roots", {cartella}}}
            .dump();
    if (ai == "antigravity")
        return json{{"sessionId", "s1"}, {"hook_event_name", evento}, {"workspacePaths", {cartella}}}.dump();
    return json{{"session_id", "019a-" + ai},
                {"transcript_path", "/tmp/t.jsonl"},
                {"cwd", cartella},
                {"hook_event_name", evento},
                {"source", "startup"}}
        .dump();
}

// What one run leaves: its exit, its output, the log lines (dates cut, the temporary
// root written as "<radice>") and what appeared in the folder it ran in.
struct Effetto {
    int codice = -99;
    std::string uscita, errori;
    std::vector<std::string> righe, nellaCartella;
    bool operator==(const Effetto&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Effetto& e) {
    o << "codice " << e.codice << ", uscita [" << e.uscita << "], errori [" << e.errori << "], righe";
    for (const auto& r : e.righe)
        o << " [" << r << "]";
    for (const auto& n : e.nellaCartella)
        o << " +" << n;
    return o;
}

// A fresh world for one run: a project without Git under a registered reference.
Effetto avvia(const std::string& programma, const std::vector<std::string>& argomenti, const Voce& v) {
    prove::AmbienteProva amb;
    // The tests may themselves run inside an agent's question.
    amb.imposta(std::string(AI::segno), std::nullopt);
    amb.imposta("VELMORA_SENZA_NOTIFICHE", "1");
    const std::string progetto = amb.radice() + "/progetti/senza git", rif = amb.radice() + "/rif",
                      altrove = amb.radice() + "/altrove";
    prove::scrivi(progetto + "/testo.md", "ciao\n");
    fs::create_directories(rif);
    fs::create_directories(altrove);
    Impostazioni::salvaRiferimenti(
        {{rif, InfoRiferimento{std::nullopt, std::nullopt, std::vector{progetto}}}});

    Effetto e;
    auto u =
        Base::esegui(programma, argomenti,
                     {.cartella = altrove, .ingresso = messaggio(v.ai, v.evento, progetto), .attesa = 60});
    if (u) {
        e.codice = u->codice;
        e.uscita = u->testo;
        e.errori = u->errori;
    }

    // Codex's end of session goes on in a background process: wait until its log is still.
    // Every other call has written all it writes by the time it exits.
    const std::string log = amb.dati() + "/fine-lavoro.log";
    std::string testo = prove::leggi(log);
    if (v.ai == "codex" && v.evento == "SessionEnd") {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto fermo = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < limite) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::string ora = prove::leggi(log);
            if (ora != testo) {
                testo = ora;
                fermo = std::chrono::steady_clock::now();
            } else if (!testo.empty() &&
                       std::chrono::steady_clock::now() - fermo > std::chrono::milliseconds(300)) {
                break;
            }
        }
    }
    for (const auto& riga : Testo::righe(testo))
        if (riga.size() > 20)
            e.righe.push_back(Testo::sostituisci(riga.substr(20), amb.radice(), "<radice>"));
    for (const auto& n : fs::directory_iterator(altrove))
        e.nellaCartella.push_back(n.path().filename());
    return e;
}

} // namespace

TEST(CollegaHook, ComandiScrittiComeIlProgrammaStesso) {
    ASSERT_TRUE(fs::exists(hookVero)) << hookVero;
    // The program reached through a folder full of what a shell acts on: were the path
    // not quoted whole, the commands would run elsewhere or create "preso" files.
    prove::CartellaTemporanea posto;
    const std::string strana = posto.percorso() + "/l'app $(touch preso) `touch preso2` \"q\" \\ $HOME";
    fs::create_directories(strana);
    fs::create_symlink(hookVero, strana + "/velmora-hook");

    const auto voci = vociScritte(strana + "/velmora-hook");
    ASSERT_EQ(voci.size(), 11u);
    for (const auto& v : voci) {
        std::vector<std::string> argomenti{v.ai};
        if (v.inizio) argomenti.push_back("inizio");
        const Effetto diretto = avvia(hookVero, argomenti, v);
        const Effetto perShell = avvia("/bin/sh", {"-c", v.comando}, v);
        EXPECT_EQ(perShell, diretto) << v.ai << " " << v.evento << ": " << v.comando;

        // What the program itself does, whatever the check grows into.
        EXPECT_EQ(diretto.codice, 0) << v.ai;
        EXPECT_EQ(diretto.uscita, v.ai == "cursor" || v.ai == "antigravity" ? "{}\n" : "") << v.ai;
        const std::string riga = v.ai + " <radice>/progetti/senza git: " +
                                 (v.inizio ? "copia dei file prima del lavoro" : "0 segnalazioni, 0 nuove");
        ASSERT_FALSE(diretto.righe.empty()) << v.ai << " " << v.evento;
        EXPECT_TRUE(Testo::iniziaCon(diretto.righe[0], riga)) << diretto.righe[0];
        EXPECT_TRUE(diretto.nellaCartella.empty()) << v.ai;
    }
}

TEST(CollegaHook, SenzaProgrammaCursorEAntigravityRispondonoComunque) {
    prove::CartellaTemporanea posto;
    for (const auto& v : vociScritte(posto.percorso() + "/non c'è più/velmora-hook")) {
        auto u = Base::esegui("/bin/sh", {"-c", v.comando},
                              {.ingresso = messaggio(v.ai, v.evento, posto.percorso())});
        ASSERT_TRUE(u) << v.comando;
        EXPECT_EQ(u->codice, 0) << v.comando;
        EXPECT_EQ(u->testo, v.ai == "cursor" || v.ai == "antigravity" ? "{}\n" : "") << v.comando;
        EXPECT_EQ(u->errori, "") << v.comando;
    }
}
