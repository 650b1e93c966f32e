#include "applicazione/fine_su_segnale.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr int segnali[] = {SIGTERM, SIGINT, SIGHUP};

int lettura = -1, scrittura = -1;

extern "C" void segnaleArrivato(int segnale) {
    const int errnoPrima = errno;
    const unsigned char s = static_cast<unsigned char>(segnale);
    (void)!::write(scrittura, &s, 1);
    errno = errnoPrima;
}

} // namespace

FineSuSegnale::FineSuSegnale(std::function<void()> termina) : termina_(std::move(termina)) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return;
    lettura = p[0];
    scrittura = p[1];
    notifica_ = new QSocketNotifier(lettura, QSocketNotifier::Read, this);
    connect(notifica_, &QSocketNotifier::activated, this, &FineSuSegnale::arrivato);
    struct sigaction a {};
    a.sa_handler = segnaleArrivato;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    for (int s : segnali) ::sigaction(s, &a, nullptr);
}

FineSuSegnale::~FineSuSegnale() {
    if (!notifica_) return;
    for (int s : segnali) ::signal(s, SIG_DFL);
    ::close(lettura);
    ::close(scrittura);
    lettura = scrittura = -1;
}

void FineSuSegnale::arrivato() {
    unsigned char s = 0;
    if (::read(lettura, &s, 1) != 1) return;
    // A second signal while the first is handled finds the pipe, and waits for the end.
    notifica_->setEnabled(false);
    termina_();
    std::fflush(stdout);
    std::fflush(stderr);
    ::signal(s, SIG_DFL);
    sigset_t questo;
    sigemptyset(&questo);
    sigaddset(&questo, s);
    ::pthread_sigmask(SIG_UNBLOCK, &questo, nullptr);
    ::raise(s);
    // Not ended by it (blocked elsewhere): ends as the signal would have.
    std::_Exit(128 + s);
}

} // namespace velmora
