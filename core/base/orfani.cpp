#include "base/orfani.h"

#include "base/fine_gruppi.h"
#include "piattaforma/processi.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace velmora::Base {

namespace {

// The pipe a child's end is told through, and the handler that was there before.
int avvisoScrittura = -1;
struct sigaction primaDiNoi {};

extern "C" void figlioFinito(int segnale, siginfo_t* info, void* contesto) {
    const int errnoPrima = errno;
    (void)!::write(avvisoScrittura, "x", 1);
    errno = errnoPrima;
    // Whoever handled it before still hears of it.
    if (primaDiNoi.sa_flags & SA_SIGINFO) {
        if (primaDiNoi.sa_sigaction) primaDiNoi.sa_sigaction(segnale, info, contesto);
    } else if (primaDiNoi.sa_handler != SIG_DFL && primaDiNoi.sa_handler != SIG_IGN) {
        primaDiNoi.sa_handler(segnale);
    }
}

bool prepara() {
    int p[2];
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    try {
        std::thread([lettura = p[0]] {
            char buf[256];
            for (;;) {
                pollfd pf{lettura, POLLIN, 0};
                if (::poll(&pf, 1, -1) < 0 && errno != EINTR) break;
                ssize_t n = 0;
                while ((n = ::read(lettura, buf, sizeof buf)) > 0) {
                }
                // The other end closed: nothing was set up.
                if (n == 0) break;
                FineGruppi::raccogliOrfani();
            }
            ::close(lettura);
        }).detach();
    } catch (const std::system_error&) {
        ::close(p[0]);
        ::close(p[1]);
        return false;
    }
    // Where the system adopts nothing, nothing more is changed.
    if (!Piattaforma::adottaDiscendenti()) {
        ::close(p[1]);
        return false;
    }
    avvisoScrittura = p[1];
    struct sigaction nostra {};
    nostra.sa_sigaction = figlioFinito;
    sigemptyset(&nostra.sa_mask);
    nostra.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    // Only fails for a signal that cannot be caught.
    if (::sigaction(SIGCHLD, &nostra, &primaDiNoi) != 0) return false;
    // Any child that ended before the handler was there.
    (void)!::write(avvisoScrittura, "x", 1);
    return true;
}

} // namespace

bool adottaOrfani() {
    static std::once_flag una;
    static bool fatto = false;
    std::call_once(una, [] { fatto = prepara(); });
    return fatto;
}

} // namespace velmora::Base
