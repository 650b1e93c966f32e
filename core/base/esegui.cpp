#include "base/esegui.h"

#include "base/gruppi_in_corso.h"
#include "base/testo.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmora::Base {

namespace {

// A pipe end that closes itself.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { chiudi(); }
    void chiudi() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

bool apriPipe(Fd& lettura, Fd& scrittura) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return false;
    lettura.fd = p[0];
    scrittura.fd = p[1];
    return true;
}

void ignoraSigpipe() {
    static std::once_flag una;
    std::call_once(una, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// A run that passed its time-out is not waited for, but its process is still reaped so
// no zombie stays behind; the waiting happens on a thread of its own.
void raccogliPiuTardi(pid_t pid) {
    std::thread([pid] {
        int stato = 0;
        while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The last `massimo` bytes of `s`, from the first whole UTF-8 character on.
void tieniLaCoda(std::string& s, size_t massimo) {
    if (s.size() <= massimo) return;
    size_t da = s.size() - massimo;
    for (int n = 0; n < 3 && da < s.size() && (static_cast<unsigned char>(s[da]) & 0xC0) == 0x80; ++n) ++da;
    s.erase(0, da);
}

int attendi(pid_t pid) {
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(stato)) return WEXITSTATUS(stato);
    if (WIFSIGNALED(stato)) return WTERMSIG(stato);
    return -1;
}

} // namespace

std::optional<Uscita> esegui(const std::string& programma, const std::vector<std::string>& argomenti,
                             const OpzioniEsegui& opzioni) {
    ignoraSigpipe();

    Fd outR, outW, errR, errW, inR, inW;
    if (!apriPipe(outR, outW) || !apriPipe(errR, errW)) return std::nullopt;
    if (opzioni.ingresso && !apriPipe(inR, inW)) return std::nullopt;

    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    if (opzioni.ingresso)
        posix_spawn_file_actions_adddup2(&azioni, inR.fd, 0);
    else
        posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&azioni, outW.fd, 1);
    posix_spawn_file_actions_adddup2(&azioni, errW.fd, 2);
    if (opzioni.cartella) posix_spawn_file_actions_addchdir_np(&azioni, opzioni.cartella->c_str());

    // The child leads a process group of its own, so a time-out can stop everything it
    // started; it starts with default signal handling whatever this process ignores.
    posix_spawnattr_t attributi;
    posix_spawnattr_init(&attributi);
    sigset_t predefiniti;
    sigemptyset(&predefiniti);
    sigaddset(&predefiniti, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributi, &predefiniti);
    sigset_t vuoto;
    sigemptyset(&vuoto);
    posix_spawnattr_setsigmask(&attributi, &vuoto);
    posix_spawnattr_setpgroup(&attributi, 0);
    posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programma.c_str()));
    for (const auto& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> voci;
    std::vector<char*> envp;
    if (opzioni.ambiente) {
        for (const auto& [k, v] : *opzioni.ambiente) voci.push_back(k + "=" + v);
        for (auto& v : voci) envp.push_back(v.data());
        envp.push_back(nullptr);
    }

    auto avvia = [&]() -> pid_t {
        pid_t figlio = 0;
        const int esito = ::posix_spawn(&figlio, programma.c_str(), &azioni, &attributi, argv.data(),
                                        opzioni.ambiente ? envp.data() : environ);
        return esito == 0 ? figlio : -1;
    };
    const pid_t pid = opzioni.gruppi ? opzioni.gruppi->registra(avvia) : avvia();
    posix_spawn_file_actions_destroy(&azioni);
    posix_spawnattr_destroy(&attributi);
    if (pid < 0) return std::nullopt;
    // Before the group's leader is reaped and its id is free again.
    auto lascia = [&] {
        if (opzioni.gruppi) opzioni.gruppi->togli(pid);
    };

    outW.chiudi();
    errW.chiudi();
    inR.chiudi();

    const std::string dati = opzioni.ingresso.value_or(std::string());
    size_t scritti = 0;
    if (inW.fd >= 0) {
        ::fcntl(inW.fd, F_SETFL, ::fcntl(inW.fd, F_GETFL) | O_NONBLOCK);
        if (dati.empty()) inW.chiudi();
    }

    using orologio = std::chrono::steady_clock;
    const double attesa = std::isfinite(opzioni.attesa) && opzioni.attesa > 0 ? opzioni.attesa : 0;
    const auto scadenza = orologio::now() + std::chrono::duration_cast<orologio::duration>(
                                                std::chrono::duration<double>(attesa));
    std::string out, err;
    char buf[65536];

    while (outR.fd >= 0 || errR.fd >= 0) {
        auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - orologio::now()).count();
        if (resta <= 0) {
            // Time-out: ask the whole group to terminate and answer at once.
            ::kill(-pid, SIGTERM);
            lascia();
            raccogliPiuTardi(pid);
            return Uscita{-1, "", "nessuna risposta in " + std::to_string(static_cast<long long>(attesa)) +
                                      " secondi"};
        }
        pollfd pf[3];
        int n = 0;
        int iOut = -1, iErr = -1, iIn = -1;
        if (outR.fd >= 0) iOut = n, pf[n++] = {outR.fd, POLLIN, 0};
        if (errR.fd >= 0) iErr = n, pf[n++] = {errR.fd, POLLIN, 0};
        if (inW.fd >= 0) iIn = n, pf[n++] = {inW.fd, POLLOUT, 0};
        int pronti = ::poll(pf, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(resta, 1000)));
        if (pronti < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Standard output goes to the caller's reader when it gave one; false when that
        // reader wants no more.
        auto leggi = [&](int i, Fd& fd, std::string* dove) {
            if (i < 0 || !(pf[i].revents & (POLLIN | POLLHUP | POLLERR))) return true;
            ssize_t r = ::read(fd.fd, buf, sizeof buf);
            if (r > 0) {
                if (!dove) return opzioni.uscita(std::string_view(buf, static_cast<size_t>(r)));
                dove->append(buf, static_cast<size_t>(r));
                // Cut back only once it holds twice the tail: each byte moves at most once.
                if (dove == &err && opzioni.codaErrori && err.size() > 2 * *opzioni.codaErrori)
                    tieniLaCoda(err, *opzioni.codaErrori);
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                fd.chiudi();
            }
            return true;
        };
        if (!leggi(iOut, outR, opzioni.uscita ? nullptr : &out)) {
            ::kill(-pid, SIGTERM);
            lascia();
            raccogliPiuTardi(pid);
            if (opzioni.codaErrori) tieniLaCoda(err, *opzioni.codaErrori);
            return Uscita{-1, "", utf8Riparato(std::move(err))};
        }
        leggi(iErr, errR, &err);
        if (iIn >= 0 && (pf[iIn].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = ::write(inW.fd, dati.data() + scritti, dati.size() - scritti);
            if (w > 0) scritti += static_cast<size_t>(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || scritti >= dati.size()) inW.chiudi();
        }
    }
    inW.chiudi();
    if (opzioni.gruppi) {
        // A program that closed its output may still be at work: it stays registered until
        // it ends, and is reaped only once it is no longer.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
    }
    lascia();
    int codice = attendi(pid);
    if (opzioni.codaErrori) tieniLaCoda(err, *opzioni.codaErrori);
    return Uscita{codice, utf8Riparato(std::move(out)), utf8Riparato(std::move(err))};
}

} // namespace velmora::Base
