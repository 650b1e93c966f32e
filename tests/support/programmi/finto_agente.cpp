// A stand-in for the agents' command-line programs, installed by the tests under the
// names "claude", "codex", "agy" and "cursor-agent"; the name it was started under
// chooses whose output it imitates. Controlled through its environment:
//   FINTO_AGENTE_MODO      risposta (default) | testo | limite | accesso | vuota | crash | lenta |
//                          enorme (a JSON object of more than 16 MiB on standard output) |
//                          sfogo (FINTO_AGENTE_QUANTI bytes of "x" on standard error, one line,
//                          then exit status 1) | famiglia (starts a child of its own that
//                          writes its process id to FINTO_AGENTE_FIGLIO, then both wait 100 s) |
//                          ostinato (the same, both ignoring SIGTERM) | lascia (answers and
//                          ends, leaving such a child that holds standard output for 100 s) |
//                          chiude (answers, closes standard output and standard error, and
//                          stays 100 s)
//   FINTO_AGENTE_STACCATO  when set, the child of famiglia, ostinato and lascia leaves for a
//                          session of its own
//   FINTO_AGENTE_SORDO     when set, the program (and a child it starts) ignores SIGTERM
//   FINTO_AGENTE_PRIMA     a line printed on standard output before anything else, as some
//                          runtimes print a warning
//   FINTO_AGENTE_DOPO      a line printed on standard output after the answer, as a
//                          telemetry line
//   FINTO_AGENTE_RISPOSTA  the answer text (default "Risposta finta di <name>"); in mode
//                          testo it is printed as it stands, as a status command would, and
//                          the program ends with FINTO_AGENTE_CODICE (default 0)
//   FINTO_AGENTE_FILE      a file whose content is the answer text instead, for answers
//                          larger than a variable may hold
//   FINTO_AGENTE_ERRORI    extra text on standard error, in any mode
//   FINTO_AGENTE_REGISTRO  a file that receives, as JSON, what it was started with:
//                          "programma", "argomenti", "cartella", "segno" (the marker
//                          variable, null when absent), "ingresso" (standard input) and
//                          "pid" (its process id)
//   FINTO_AGENTE_ASPETTA   a path: after registering, wait until something exists there
//                          (at most 100 seconds), so a test decides when a run ends
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <csignal>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace {

std::string variabile(const char* nome, const std::string& altrimenti = "") {
    const char* v = std::getenv(nome);
    return v ? std::string(v) : altrimenti;
}

// Written whole under another name first: a test that waits for the file never reads half.
void scriviIntero(const std::string& file, const std::string& testo) {
    std::ofstream(file + ".scrivo", std::ios::binary | std::ios::trunc) << testo;
    std::rename((file + ".scrivo").c_str(), file.c_str());
}

void registra(const std::string& programma, int argc, char** argv, const std::string& ingresso) {
    const std::string file = variabile("FINTO_AGENTE_REGISTRO");
    if (file.empty()) return;
    nlohmann::json r;
    r["programma"] = programma;
    r["argomenti"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) r["argomenti"].push_back(argv[i]);
    char cwd[4096];
    r["cartella"] = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
    const char* segno = std::getenv("TANVIKS_DOMANDA_DI");
    r["segno"] = segno ? nlohmann::json(segno) : nlohmann::json(nullptr);
    r["ingresso"] = ingresso;
    r["pid"] = ::getpid();
    scriviIntero(file, r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void risposta(const std::string& programma, const std::string& testo) {
    nlohmann::json j;
    if (programma == "claude") {
        j = {{"type", "result"},
             {"is_error", false},
             {"result", testo},
             {"usage",
              {{"input_tokens", 11},
               {"cache_creation_input_tokens", 22},
               {"cache_read_input_tokens", 33},
               {"output_tokens", 44}}}};
        std::cout << j.dump() << "\n";
    } else if (programma == "agy") {
        j = {{"response", testo}, {"usage", {{"total_tokens", 321}}}};
        std::cout << j.dump(2) << "\n";
    } else if (programma == "cursor-agent") {
        // Progress lines first; the result is the last line.
        std::cout << R"({"type":"system","subtype":"init"})" << "\n\n";
        j = {{"type", "result"},
             {"result", testo},
             {"usage", {{"inputTokens", 5}, {"outputTokens", 6}, {"cacheReadTokens", 7}}}};
        std::cout << j.dump() << "\n";
    } else {
        // Codex: the final message on standard output, its transcript with the token
        // count on standard error.
        std::cout << testo << "\n";
        std::cerr << "OpenAI Codex (finto)\n--------\nuser\nDomanda\n\ncodex\n" << testo << "\ntokens used\n12,345\n";
    }
}

// A child that writes its own id (so the file is there only once it runs) and keeps this
// program's output open for 100 seconds.
void figlio(bool staccato) {
    std::cout << std::flush;
    if (::fork() != 0) return;
    if (staccato) ::setsid();
    scriviIntero(variabile("FINTO_AGENTE_FIGLIO"), std::to_string(::getpid()));
    ::sleep(100);
    ::_exit(0);
}

void limite(const std::string& programma) {
    if (programma == "claude") {
        std::cout << R"({"type":"result","is_error":true,"result":"Claude AI usage limit reached|1767225600"})"
                  << "\n";
    } else if (programma == "codex") {
        std::cerr << "ERROR: You've hit your usage limit. Try again later.\n";
    } else if (programma == "agy") {
        std::cerr << "Error: RATE LIMIT exceeded (429)\n";
    } else {
        // Both words: the usage message must win over the sign-in one.
        std::cerr << "Error: Quota exhausted for this login.\n";
    }
}

void accesso(const std::string& programma) {
    if (programma == "claude")
        std::cout << "Invalid API key \xC2\xB7 Please run /login\n";
    else if (programma == "codex")
        std::cerr << "Error: Not logged in. Run `codex login`.\n";
    else if (programma == "agy")
        std::cerr << "Please LOGIN to continue.\n";
    else
        std::cerr << "Error: You are not logged in.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string programma = argc > 0 ? argv[0] : "";
    programma = programma.substr(programma.rfind('/') + 1);

    std::string ingresso((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    registra(programma, argc, argv, ingresso);

    if (const std::string segnale = variabile("FINTO_AGENTE_ASPETTA"); !segnale.empty())
        for (int i = 0; i < 1000 && ::access(segnale.c_str(), F_OK) != 0; ++i) ::usleep(100 * 1000);

    const std::string modo = variabile("FINTO_AGENTE_MODO", "risposta");
    const bool staccato = std::getenv("FINTO_AGENTE_STACCATO") != nullptr;
    // The child inherits the ignoring.
    if (modo == "ostinato" || std::getenv("FINTO_AGENTE_SORDO")) std::signal(SIGTERM, SIG_IGN);
    if (const char* prima = std::getenv("FINTO_AGENTE_PRIMA")) std::cout << prima << "\n";
    std::cerr << variabile("FINTO_AGENTE_ERRORI");
    if (modo == "risposta" || modo == "lascia" || modo == "chiude") {
        std::string testo = variabile("FINTO_AGENTE_RISPOSTA", "Risposta finta di " + programma);
        if (const std::string file = variabile("FINTO_AGENTE_FILE"); !file.empty()) {
            std::ifstream f(file, std::ios::binary);
            testo.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
        risposta(programma, testo);
        if (const char* dopo = std::getenv("FINTO_AGENTE_DOPO")) std::cout << dopo << "\n";
        if (modo == "lascia") figlio(staccato);
        if (modo == "chiude") {
            std::cout << std::flush;
            std::cerr << std::flush;
            ::close(1);
            ::close(2);
            ::sleep(100);
        }
        return 0;
    }
    if (modo == "testo") {
        std::cout << variabile("FINTO_AGENTE_RISPOSTA");
        return std::stoi(variabile("FINTO_AGENTE_CODICE", "0"));
    }
    if (modo == "vuota") return 0;
    if (modo == "limite") {
        limite(programma);
        return 1;
    }
    if (modo == "accesso") {
        accesso(programma);
        return 1;
    }
    if (modo == "crash") {
        std::cout << "{\"type\":" << std::flush;
        std::cerr << "errore interno: qualcosa si è rotto\n" << std::flush;
        // Killed outright: no core file left behind in the working folder.
        ::kill(::getpid(), SIGKILL);
    }
    if (modo == "enorme") {
        std::cout << "{\"a\": \"" << std::string((16u << 20) + 1, 'x') << "\"}\n";
        return 0;
    }
    if (modo == "lenta") {
        ::sleep(60);
        return 0;
    }
    if (modo == "sfogo") {
        const std::string pezzo(1 << 20, 'x');
        for (long resta = std::stol(variabile("FINTO_AGENTE_QUANTI", "0")); resta > 0; resta -= static_cast<long>(pezzo.size()))
            std::cerr.write(pezzo.data(), std::min<long>(resta, static_cast<long>(pezzo.size())));
        std::cerr << std::flush;
        return 1;
    }
    if (modo == "famiglia" || modo == "ostinato") {
        figlio(staccato);
        ::sleep(100);
        return 0;
    }
    std::cerr << "modo sconosciuto: " << modo << "\n";
    return 2;
}
