#include "base/fine_gruppi.h"

#include "base/esegui.h"
#include "piattaforma/discendenza.h"
#include "piattaforma/processi.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace velmora::Base {

namespace {

// The leaders started and not yet reaped: a fixed table, since a signal handler reads it
// (fermaFigli). A program that finds no room left still ends with this process on Linux.
std::atomic<pid_t> gruppi[256];

// Held while a leader is noted, while it leaves the table and is reaped, while adopted
// children are reaped, and while chiudiFigli signals the table's groups: so that nobody
// signals a number already given back, nor reaps a child its run waits for. Never
// destroyed: a thread that ends a group may still be at work when the process exits.
std::mutex& mutexRaccolta() {
    static auto* m = new std::mutex;
    return *m;
}

// Shared by the programs starting, each until it is noted; the reaping of adopted children
// takes it alone, so that it never sees a child of ours not yet in the table. Taken before
// the mutex above.
std::shared_mutex& nascite() {
    static auto* m = new std::shared_mutex;
    return *m;
}

// Every leader not yet reaped, with its run's mark (empty for none); under that mutex.
std::map<pid_t, std::string>& corse() {
    static auto* c = new std::map<pid_t, std::string>;
    return *c;
}

// Told, under that mutex, each time a leader leaves the table: chiudiFigli waits on it.
std::condition_variable& raccolto() {
    static auto* c = new std::condition_variable;
    return *c;
}

// Takes the leader, which has ended, off the table and reaps it.
void togliERaccogli(pid_t pid) {
    std::lock_guard blocco(mutexRaccolta());
    for (auto& g : gruppi) {
        pid_t questo = pid;
        if (g.compare_exchange_strong(questo, 0)) break;
    }
    corse().erase(pid);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    raccolto().notify_all();
}

void aspettaLaFine(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
}

std::string segnoDi(pid_t pid) {
    std::lock_guard blocco(mutexRaccolta());
    auto c = corse().find(pid);
    return c == corse().end() ? std::string() : c->second;
}

// Kills what is left of the run, those born meanwhile too: a few rounds, each waiting for
// the last one's to go, within one more grace (a process stuck in the kernel may take
// longer to go).
void uccidiTutti(Piattaforma::Discendenza& d) {
    const auto entro = std::chrono::steady_clock::now() + FineGruppi::grazia;
    for (int giro = 0; giro < 10 && std::chrono::steady_clock::now() < entro && d.segnala(SIGKILL) > 0; ++giro)
        d.aspetta(entro);
}

// Kills the group, and every process of the run ended whole that `d` holds (null for a
// group alone), and reaps the leader.
void uccidiERaccogli(pid_t pid, Piattaforma::Discendenza* d) {
    ::kill(-pid, SIGKILL);
    if (d) uccidiTutti(*d);
    aspettaLaFine(pid);
    togliERaccogli(pid);
}

// The end of a run cut short, once its group was asked to terminate: the grace, over
// early for a run ended whole once all its processes have gone, then the kill.
void finisci(pid_t pid, const std::shared_ptr<Piattaforma::Discendenza>& d) {
    if (d)
        d->aspetta(std::chrono::steady_clock::now() + FineGruppi::grazia);
    else
        std::this_thread::sleep_for(FineGruppi::grazia);
    uccidiERaccogli(pid, d.get());
}

void segnala(int segnale) {
    for (const auto& g : gruppi)
        if (const pid_t p = g.load(); p > 0) ::kill(-p, segnale);
}

} // namespace

namespace FineGruppi {

pid_t avvia(const std::function<pid_t()>& avvia, std::string segno) {
    std::shared_lock nascita(nascite());
    const pid_t pid = avvia();
    if (pid <= 0) return pid;
    std::lock_guard blocco(mutexRaccolta());
    for (auto& g : gruppi) {
        pid_t libero = 0;
        if (g.compare_exchange_strong(libero, pid)) break;
    }
    corse()[pid] = std::move(segno);
    return pid;
}

std::optional<int> finito(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
        return std::nullopt;
    // The exit code, or the signal for CLD_KILLED and CLD_DUMPED.
    return info.si_status;
}

void raccogli(pid_t pid) {
    if (!segnoDi(pid).empty()) return concludi(pid);
    ::kill(-pid, SIGTERM);
    togliERaccogli(pid);
}

void concludi(pid_t pid) {
    // A run ended whole is taken here, before its group is signalled and before the thread
    // that started it can end (its program is killed then): a process of the run that ends
    // takes its children out of the run's line.
    std::shared_ptr<Piattaforma::Discendenza> d;
    if (std::string segno = segnoDi(pid); !segno.empty()) {
        try {
            d = std::make_shared<Piattaforma::Discendenza>(pid, std::move(segno));
        } catch (const std::bad_alloc&) {
            // Its group is still ended.
        }
    }
    if (d) d->segnala(SIGTERM);
    ::kill(-pid, SIGTERM);
    try {
        std::thread([pid, d] { finisci(pid, d); }).detach();
    } catch (const std::system_error&) {
        // No thread to wait on: no grace either.
        uccidiERaccogli(pid, d.get());
    }
}

void raccogliOrfani() {
    std::unique_lock nessunaNascita(nascite());
    std::lock_guard blocco(mutexRaccolta());
    // A child that ends while its siblings are listed may be missed: listed again until a
    // round reaps none.
    for (bool ancora = true; ancora;) {
        ancora = false;
        for (pid_t figlio : Piattaforma::figli()) {
            if (corse().count(figlio)) continue;
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(figlio), &info, WEXITED | WNOHANG) == 0 && info.si_pid == figlio)
                ancora = true;
        }
    }
}

} // namespace FineGruppi

void fermaFigli() noexcept { segnala(SIGKILL); }

void chiudiFigli() noexcept {
    std::unique_lock blocco(mutexRaccolta());
    if (corse().empty()) return;
    // The runs ended whole are taken before their groups are signalled (concludi says why).
    std::vector<std::unique_ptr<Piattaforma::Discendenza>> marcate;
    try {
        for (const auto& [pid, segno] : corse())
            if (!segno.empty()) {
                marcate.push_back(std::make_unique<Piattaforma::Discendenza>(pid, segno));
                marcate.back()->segnala(SIGTERM);
            }
    } catch (const std::exception&) {
        // Out of memory: their groups are still ended below.
    }
    segnala(SIGTERM);
    // Groups leave the table as their runs end; the grace is over early when all have.
    raccolto().wait_for(blocco, FineGruppi::grazia, [] { return corse().empty(); });
    segnala(SIGKILL);
    for (auto& d : marcate) uccidiTutti(*d);
}

} // namespace velmora::Base
