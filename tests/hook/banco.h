#pragma once
// A small world for the hook: a temporary home and data folder, one project without Git
// and one with Git, registered under a reference (the first also under a second one),
// and a way to run the real program.

#include "agenti/ai.h"
#include "agenti/ricordo.h"
#include "base/esegui.h"
#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/impostazioni.h"
#include "base/testo.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace velmora::prova_hook {

namespace fs = std::filesystem;

inline const std::string programma = VELMORA_BIN "/velmora-hook";

// The program started with the file `ingresso` as its standard input and its output thrown
// away, not waited for: its pid, or -1. The caller ends it or waits for it (raccogli).
inline pid_t avviaInFondo(const std::vector<std::string>& argomenti, const std::string& ingresso) {
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 0, ingresso.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(programma.c_str())};
    for (const auto& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int esito = posix_spawn(&pid, programma.c_str(), &azioni, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    return esito == 0 ? pid : -1;
}

// Waits for the program's end: its status as waitpid gives it.
inline int raccogli(pid_t pid) {
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    return stato;
}

// The message with which an agent ends a session in `cartella`.
inline std::string fineDi(const std::string& cartella) {
    return nlohmann::json{{"session_id", "s-1"}, {"cwd", cartella}, {"hook_event_name", "Stop"}}.dump();
}

// Appends to a repository's own configuration file, as written.
inline void aggiungiConfig(const prove::RepoProva& r, const std::string& testo) {
    prove::scrivi(r / ".git/config", prove::leggi(r / ".git/config") + testo);
}

struct Esito {
    int codice = -99;
    std::string uscita, errori;
    double secondi = 0;
};

struct OpzioniAMano {
    std::string cartella;
    // Run in the program's process before it begins (limits, signals).
    std::function<void()> nelFiglio;
    // The message is written but standard input is never closed, as by a writer that hangs.
    bool ingressoAperto = false;
    // A descriptor of the caller's (a terminal, say) as standard input, in place of the message.
    int ingresso = -1;
};

// The program started by hand (fork and exec), for what Base::esegui does not do. Its
// outputs are read until it ends; a program still going after a bound far beyond any
// normal run is killed, with -1 as its status.
inline Esito avviaAMano(const std::vector<std::string>& argomenti, const std::string& ingresso,
                        const OpzioniAMano& o) {
    Esito e;
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return e;
    std::vector<std::string> a{programma};
    a.insert(a.end(), argomenti.begin(), argomenti.end());
    std::vector<char*> argv;
    for (auto& x : a) argv.push_back(x.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(o.cartella.c_str()) != 0) ::_exit(127);
        if (o.nelFiglio) o.nelFiglio();
        ::dup2(o.ingresso >= 0 ? o.ingresso : in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    for (int fd : {in[0], out[1], err[1]}) ::close(fd);
    for (size_t fatti = 0; fatti < ingresso.size();) {
        const ssize_t n = ::write(in[1], ingresso.data() + fatti, ingresso.size() - fatti);
        if (n <= 0) break;
        fatti += static_cast<size_t>(n);
    }
    if (!o.ingressoAperto) ::close(in[1]);
    const auto fine = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* dove[2] = {&e.uscita, &e.errori};
    int aperti = 2;
    while (aperti > 0 && std::chrono::steady_clock::now() < fine) {
        if (::poll(p, 2, 1000) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n > 0) {
                dove[i]->append(buf, static_cast<size_t>(n));
            } else {
                ::close(p[i].fd);
                p[i].fd = -1;
                --aperti;
            }
        }
    }
    // Its outputs closed, the program is waited for within the same bound.
    int stato = 0;
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fine - std::chrono::steady_clock::now());
    const bool finito = aperti == 0 && prove::entro(resta, [&] { return ::waitpid(pid, &stato, WNOHANG) == pid; });
    if (!finito) {
        ::kill(pid, SIGKILL);
        raccogli(pid);
    }
    for (auto& x : p)
        if (x.fd >= 0) ::close(x.fd);
    if (o.ingressoAperto) ::close(in[1]);
    e.codice = finito && WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
    return e;
}

struct Banco {
    prove::AmbienteProva amb;
    std::string progetti, senzaGit, conGit, rifA, rifB, altrove;

    Banco() {
        // The tests may themselves run inside an agent's question.
        amb.imposta(std::string(AI::segno), std::nullopt);
        // Notifications become log lines: nothing pops up on the desktop of whoever runs
        // the tests, and the tests can read what would have been shown.
        amb.imposta("VELMORA_SENZA_NOTIFICHE", "");
        progetti = amb.radice() + "/progetti";
        senzaGit = progetti + "/senza git";
        conGit = progetti + "/con-git";
        rifA = amb.radice() + "/rif-a";
        rifB = amb.radice() + "/rif-b";
        altrove = amb.radice() + "/altrove";
        prove::scrivi(senzaGit + "/testo.md", "ciao\n");
        prove::RepoProva repo(conGit);
        repo.scrivi("a.txt", "a\n");
        repo.commit("primo", "2024-03-01T10:00:00+01:00");
        for (const auto& c : {rifA, rifB, altrove}) fs::create_directories(c);
        registra({{rifA, {senzaGit, conGit}}, {rifB, {senzaGit}}});
    }

    void registra(const std::vector<std::pair<std::string, std::vector<std::string>>>& voci) const {
        std::map<std::string, InfoRiferimento> r;
        for (const auto& [rif, progetti] : voci) r[rif] = InfoRiferimento{std::nullopt, std::nullopt, progetti};
        Impostazioni::salvaRiferimenti(r);
    }

    // The program as a process, in `cartella`, with `ingresso` on standard input.
    Esito avvia(const std::vector<std::string>& argomenti, const std::string& ingresso,
                const std::optional<std::string>& cartella = std::nullopt, double attesa = 60) const {
        const auto prima = std::chrono::steady_clock::now();
        auto u = Base::esegui(programma, argomenti, {.cartella = cartella.value_or(altrove), .ingresso = ingresso,
                                                      .attesa = attesa});
        Esito e;
        e.secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - prima).count();
        if (u) e = {u->codice, u->testo, u->errori, e.secondi};
        return e;
    }

    std::string log() const { return amb.dati() + "/fine-lavoro.log"; }

    // A first end of a session in the Git project, its log then cleared: the project's
    // records as that check left them, in `prima`.
    void primaFine(std::vector<std::string>& prima) const {
        ASSERT_EQ(avvia({"claude"}, fineDi(conGit)).codice, 0);
        prima = record(conGit);
        fs::remove(log());
    }

    // The project's records of its last check and its last work, as they stand.
    std::vector<std::string> record(const std::string& progetto) const {
        return {prove::leggi(FineLavoro::fileRicordo(progetto)), prove::leggi(FineLavoro::fileUltimo(progetto))};
    }

    // The event texts of the end-of-work log, without their date and time; those of the
    // kernel's fence, which every run with Git adds once, only with `recinto`.
    std::vector<std::string> righe(bool recinto = false) const {
        std::vector<std::string> r;
        for (const auto& riga : Testo::righe(prove::leggi(log())))
            if (riga.size() > 20 && (recinto || riga.find(" recinto di Git: ") == std::string::npos))
                r.push_back(riga.substr(20));
        return r;
    }

    // The line the first end-of-work check of a bench project leaves: the references
    // are empty folders without a map, so the comparison finds nothing to report.
    std::string fine(const std::string& ai, const std::string& progetto) const {
        return ai + " " + progetto + ": 0 segnalazioni, 0 nuove";
    }

    std::vector<std::string> inSfondo() const {
        std::vector<std::string> nomi;
        std::error_code e;
        for (const auto& v : fs::directory_iterator(amb.dati() + "/sfondo", e)) nomi.push_back(v.path().filename());
        return nomi;
    }
};

} // namespace velmora::prova_hook
