#include "base/fine_gruppi.h"

#include "base/esegui.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>

namespace velmora::Base {

namespace {

// The leaders started and not yet reaped: a fixed table, since a signal handler reads it
// (fermaFigli). A program that finds no room left still ends with this process on Linux.
std::atomic<pid_t> gruppi[256];

// Held while a leader leaves the table and is reaped, and while chiudiFigli signals the
// table's groups: so that it never signals a number already given back.
// Never destroyed: a thread that ends a group may still be at work when the process exits.
std::mutex& mutexRaccolta() {
    static auto* m = new std::mutex;
    return *m;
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
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    raccolto().notify_all();
}

void aspettaLaFine(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
}

void uccidiERaccogli(pid_t pid) {
    ::kill(-pid, SIGKILL);
    aspettaLaFine(pid);
    togliERaccogli(pid);
}

bool tabellaVuota() {
    for (const auto& g : gruppi)
        if (g.load() > 0) return false;
    return true;
}

void segnala(int segnale) {
    for (const auto& g : gruppi)
        if (const pid_t p = g.load(); p > 0) ::kill(-p, segnale);
}

} // namespace

namespace FineGruppi {

void annota(pid_t pid) {
    for (auto& g : gruppi) {
        pid_t libero = 0;
        if (g.compare_exchange_strong(libero, pid)) return;
    }
}

std::optional<int> finito(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
        return std::nullopt;
    // The exit code, or the signal for CLD_KILLED and CLD_DUMPED.
    return info.si_status;
}

void raccogli(pid_t pid) {
    ::kill(-pid, SIGTERM);
    togliERaccogli(pid);
}

void concludi(pid_t pid) {
    ::kill(-pid, SIGTERM);
    try {
        std::thread([pid] {
            std::this_thread::sleep_for(grazia);
            uccidiERaccogli(pid);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait on: no grace either.
        uccidiERaccogli(pid);
    }
}

} // namespace FineGruppi

void fermaFigli() noexcept { segnala(SIGKILL); }

void chiudiFigli() noexcept {
    std::unique_lock blocco(mutexRaccolta());
    if (tabellaVuota()) return;
    segnala(SIGTERM);
    // Groups leave the table as their runs end; the grace is over early when all have.
    raccolto().wait_for(blocco, FineGruppi::grazia, tabellaVuota);
    segnala(SIGKILL);
}

} // namespace velmora::Base
