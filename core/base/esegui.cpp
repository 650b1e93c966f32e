#include "base/esegui.h"

#include "base/gruppi_in_corso.h"
#include "base/testo.h"
#include "piattaforma/figlio.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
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

// The process groups of the programs started and not yet reaped, for fermaFigli: a fixed
// table, since a signal handler reads it. A program that finds no room left still ends
// with this process on Linux.
std::atomic<pid_t> gruppi[256];

void annota(pid_t pid) {
    for (auto& g : gruppi) {
        pid_t libero = 0;
        if (g.compare_exchange_strong(libero, pid)) return;
    }
}

// The last `massimo` bytes of `s`, from the first whole UTF-8 character on.
void tieniLaCoda(std::string& s, size_t massimo) {
    if (s.size() <= massimo) return;
    size_t da = s.size() - massimo;
    for (int n = 0; n < 3 && da < s.size() && (static_cast<unsigned char>(s[da]) & 0xC0) == 0x80; ++n) ++da;
    s.erase(0, da);
}

// Waits for the program's end, takes its group off the table and off the caller's registry
// while its number cannot yet be given to another process (the program is not reaped),
// then reaps it.
int raccogli(pid_t pid, GruppiInCorso* registro = nullptr) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    for (auto& g : gruppi) {
        pid_t questo = pid;
        if (g.compare_exchange_strong(questo, 0)) break;
    }
    if (registro) registro->togli(pid);
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(stato)) return WEXITSTATUS(stato);
    if (WIFSIGNALED(stato)) return WTERMSIG(stato);
    return -1;
}

// A run that passed its time-out is not waited for, but its process is still reaped so
// no zombie stays behind; the waiting happens on a thread of its own.
void raccogliPiuTardi(pid_t pid) {
    std::thread([pid] { (void)raccogli(pid); }).detach();
}

} // namespace

std::optional<Uscita> esegui(const std::string& programma, const std::vector<std::string>& argomenti,
                             const OpzioniEsegui& opzioni) {
    ignoraSigpipe();

    Fd outR, outW, errR, errW, inR, inW;
    if (!apriPipe(outR, outW) || !apriPipe(errR, errW)) return std::nullopt;
    if (opzioni.ingresso && !apriPipe(inR, inW)) return std::nullopt;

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

    // The child leads a process group of its own, so a time-out can stop everything it
    // started; it starts with default signal handling whatever this process ignores.
    std::string out, err;
    auto avvia = [&]() -> pid_t {
        return Piattaforma::avviaFiglio({.programma = programma.c_str(),
                                         .argomenti = argv.data(),
                                         .ambiente = opzioni.ambiente ? envp.data() : environ,
                                         .ingresso = opzioni.ingresso ? inR.fd : -1,
                                         .uscita = outW.fd,
                                         .errori = errW.fd,
                                         .cartella = opzioni.cartella ? opzioni.cartella->c_str() : nullptr,
                                         .recinto = opzioni.recinto ? opzioni.recinto->fd() : -1});
    };
    const pid_t pid = opzioni.gruppi ? opzioni.gruppi->registra(avvia) : avvia();
    if (pid < 0) return std::nullopt;
    annota(pid);
    // A run ended early: its whole group is asked to terminate, and is reaped later.
    auto ferma = [&] {
        ::kill(-pid, SIGTERM);
        if (opzioni.gruppi) opzioni.gruppi->togli(pid);
        raccogliPiuTardi(pid);
        if (opzioni.codaErrori) tieniLaCoda(err, *opzioni.codaErrori);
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
    char buf[65536];

    while (outR.fd >= 0 || errR.fd >= 0) {
        auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - orologio::now()).count();
        if (resta <= 0) {
            // Time-out: ask the whole group to terminate and answer at once.
            ferma();
            return Uscita{-1, "", "nessuna risposta in " + std::to_string(static_cast<long long>(attesa)) +
                                      " secondi"};
        }
        pollfd pf[4];
        int n = 0;
        int iOut = -1, iErr = -1, iIn = -1, iBasta = -1;
        if (outR.fd >= 0) iOut = n, pf[n++] = {outR.fd, POLLIN, 0};
        if (errR.fd >= 0) iErr = n, pf[n++] = {errR.fd, POLLIN, 0};
        if (inW.fd >= 0) iIn = n, pf[n++] = {inW.fd, POLLOUT, 0};
        if (opzioni.basta >= 0) iBasta = n, pf[n++] = {opzioni.basta, POLLIN, 0};
        int pronti = ::poll(pf, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(resta, 1000)));
        if (pronti < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (iBasta >= 0 && pf[iBasta].revents != 0) {
            ferma();
            return Uscita{-1, "", utf8Riparato(std::move(err))};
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
            ferma();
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
    int codice = raccogli(pid, opzioni.gruppi);
    if (opzioni.codaErrori) tieniLaCoda(err, *opzioni.codaErrori);
    return Uscita{codice, utf8Riparato(std::move(out)), utf8Riparato(std::move(err))};
}

void fermaFigli() noexcept {
    for (const auto& g : gruppi)
        if (const pid_t p = g.load(); p > 0) ::kill(-p, SIGKILL);
}

Interruttore::Interruttore() {
    int p[2];
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return;
    lettura_ = p[0];
    scrittura_ = p[1];
}

Interruttore::~Interruttore() {
    if (lettura_ >= 0) ::close(lettura_);
    if (scrittura_ >= 0) ::close(scrittura_);
}

void Interruttore::scatta() {
    // Readable from now on: the byte is never read.
    if (scrittura_ >= 0) (void)!::write(scrittura_, "x", 1);
}

} // namespace velmora::Base
