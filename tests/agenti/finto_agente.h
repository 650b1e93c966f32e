#pragma once
// The fake agent installed in a test home: ~/.local/bin/<program> for the four agents,
// links to the fake agent program, which the runner's fixed candidates find there.

#include "agenti/ai.h"
#include "base/percorsi.h"
#include "support/prove.h"

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::prove {

inline const std::string fintoAgente = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/finto_agente";

// The program name each runner id is installed under.
inline const std::map<std::string, std::string> programmiAgenti{
    {"claude", "claude"}, {"codex", "codex"}, {"gemini", "agy"}, {"cursor", "cursor-agent"}};

inline const std::string premessa =
    "Non usare strumenti, non aprire file e non eseguire comandi: tutto quello che ti serve è in questo messaggio.";

// What an English interface appends to every question.
inline const std::string inglese =
    "\n\nIMPORTANT: the user reads English. Write every text value of your JSON answer in plain, simple English "
    "(keep the JSON keys and the fixed values such as \"fissa\", \"problema\", \"subito\" exactly as specified).";

// True while the process runs (a zombie has ended).
inline bool inVita(int pid) {
    const std::string stato = leggi("/proc/" + std::to_string(pid) + "/stat");
    const size_t nome = stato.rfind(')');
    return nome != std::string::npos && nome + 2 < stato.size() && stato[nome + 2] != 'Z';
}

// True when the process is gone, has ended, or is being killed (a SIGKILL sent to its group
// is pending until it has ended): what a process must have done to whatever it started by
// the time it exits. Looked at once, without waiting.
inline bool finitoOUcciso(int pid) {
    std::string stato = "Z", pendenti = "0";
    std::istringstream righe(leggi("/proc/" + std::to_string(pid) + "/status"));
    for (std::string r; std::getline(righe, r);) {
        if (r.starts_with("State:")) stato = r.substr(r.find_first_not_of(" \t", 6), 1);
        if (r.starts_with("ShdPnd:")) pendenti = r.substr(7);
    }
    return stato == "Z" || stato == "X" || (std::stoull(pendenti, nullptr, 16) & (1ull << (SIGKILL - 1))) != 0;
}

// Waits for `condizione` up to `secondi` (a safety bound, not a measure of speed).
inline bool entro(int secondi, const std::function<bool()>& condizione) {
    return entro(std::chrono::seconds(secondi), condizione);
}

// Runs `prova` in a process of its own, for what a process does once (stopping its
// questions for good); the test fails with the text it gives, empty when all went well.
inline void inUnProcessoASe(const std::function<std::string()>& prova) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string errore = prova();
            std::fprintf(stderr, "%s", errore.c_str());
            std::_Exit(errore.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// Runs `prova` in a copy of this process (fork: it has this test's folders) that exits as
// soon as it returns, as a process that quits does, and is not waited for beyond that:
// what it started and left behind is then there to look at. The text it gives, empty when
// all went well. Two minutes at most, against a hang.
inline std::string comeUnProcessoCheEsce(const std::function<std::string()>& prova, const std::string& cartella) {
    const std::string esito = cartella + "/esito";
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        try {
            scrivi(esito, prova());
        } catch (const std::exception& e) {
            scrivi(esito, e.what());
        }
        std::_Exit(0);
    }
    int stato = 0;
    if (!entro(120, [&] { return ::waitpid(figlio, &stato, WNOHANG) == figlio; })) {
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        return "il processo non è uscito in tempo";
    }
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) return "il processo non è uscito da sé";
    return leggi(esito);
}

class ConFintoAgente : public ::testing::Test {
protected:
    explicit ConFintoAgente(const std::string& lingua = "it") : amb(lingua) {
        registro = amb.radice() + "/registro.json";
        figlio = amb.radice() + "/figlio";
        for (const auto& [ai, programma] : programmiAgenti) installa(programma);
        amb.imposta("FINTO_AGENTE_REGISTRO", registro);
        amb.imposta("FINTO_AGENTE_FIGLIO", figlio);
        for (const char* v : {"FINTO_AGENTE_MODO", "FINTO_AGENTE_RISPOSTA", "FINTO_AGENTE_ERRORI",
                              "FINTO_AGENTE_ASPETTA", "FINTO_AGENTE_QUANTI", "FINTO_AGENTE_FILE", "FINTO_AGENTE_STACCATO",
                              "FINTO_AGENTE_SORDO", "FINTO_AGENTE_PRIMA", "FINTO_AGENTE_DOPO", "FINTO_AGENTE_CODICE",
                              "TANVIKS_DOMANDA_DI"})
            amb.imposta(v, std::nullopt);
    }

    std::string cartellaProgrammi() const { return amb.casa() + "/.local/bin"; }

    void installa(const std::string& programma) {
        std::filesystem::create_directories(cartellaProgrammi());
        std::filesystem::create_symlink(fintoAgente, cartellaProgrammi() + "/" + programma);
    }

    // What the fake agent recorded of its last start; null when it never ran.
    nlohmann::json avvio() const {
        if (!std::filesystem::exists(registro)) return nullptr;
        return nlohmann::json::parse(leggi(registro));
    }

    // The process id that the fake agent's child wrote; 0 until it has.
    int nipote() const {
        const std::string pid = leggi(figlio);
        return pid.empty() ? 0 : std::stoi(pid);
    }

    AmbienteProva amb;
    std::string registro, figlio; // where the fake agent writes its start, and its child its id
};

} // namespace velmora::prove
