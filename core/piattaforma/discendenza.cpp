#include "piattaforma/discendenza.h"

#include "piattaforma/figlio.h"
#include "piattaforma/processi.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace velmora::Piattaforma {

namespace {

// Where the system looks for those that ended without a descriptor to wait on.
constexpr int sguardo = 20;

} // namespace

Discendenza::Discendenza(pid_t capo, std::string segno) : capo_(capo), segno_(std::move(segno)) {
    if (auto p = processo(capo)) {
        nascita_ = p->nascita;
        capoNoto_ = true;
        // Waited for with the others, never signalled here.
        presi_.emplace(capo, Preso{nascita_, avvisoDiFine(capo)});
    }
}

Discendenza::~Discendenza() {
    for (const auto& [pid, p] : presi_)
        if (p.fd >= 0) ::close(p.fd);
}

size_t Discendenza::segnala(int segnale) {
    if (!capoNoto_) return 0;
    // Once its runner has reaped it, the program's number may stand for another process,
    // and nothing descends from it any more.
    const auto capo = processo(capo_);
    const bool capoPresente = capo && capo->nascita == nascita_;
    std::map<pid_t, Processo> giovani;
    for (const auto& p : processi())
        if (p.pid != capo_ && p.nascita >= nascita_) giovani.emplace(p.pid, p);

    // Up each one's line of parents while they are young, then down again: one belongs to
    // the run when its parent does or it carries the mark.
    std::map<pid_t, bool> della;
    for (const auto& [inizio, _] : giovani) {
        std::vector<pid_t> linea;
        bool dentro = false;
        for (pid_t c = inizio;;) {
            if (auto e = della.find(c); e != della.end()) {
                dentro = e->second;
                break;
            }
            auto g = giovani.find(c);
            if (g == giovani.end() || linea.size() > giovani.size()) {
                dentro = c == capo_ && capoPresente;
                break;
            }
            linea.push_back(c);
            c = g->second.padre;
        }
        for (auto p = linea.rbegin(); p != linea.rend(); ++p) {
            dentro = dentro || preso(*p, giovani.at(*p).nascita) ||
                     (!segno_.empty() && nellAmbiente(*p, segno_));
            della[*p] = dentro;
        }
    }

    size_t mandati = 0;
    for (const auto& [pid, dentro] : della) {
        const Processo& p = giovani.at(pid);
        if (!dentro || p.finito) continue;
        auto preso = presi_.find(pid);
        if (preso != presi_.end() && preso->second.nascita != p.nascita) {
            if (preso->second.fd >= 0) ::close(preso->second.fd);
            presi_.erase(preso);
            preso = presi_.end();
        }
        if (preso == presi_.end()) {
            // Taken first, then asked again who it is: the descriptor holds the one found.
            const int fd = avvisoDiFine(pid);
            const auto ora = processo(pid);
            if (!ora || ora->nascita != p.nascita) {
                if (fd >= 0) ::close(fd);
                continue;
            }
            preso = presi_.emplace(pid, Preso{p.nascita, fd}).first;
        }
        // Waited for, never signalled here.
        if (capoPresente && p.gruppo == capo_) continue;
        bool mandato = false;
#if defined(SYS_pidfd_send_signal)
        if (preso->second.fd >= 0)
            mandato = ::syscall(SYS_pidfd_send_signal, preso->second.fd, segnale, nullptr, 0) == 0;
#endif
        if (preso->second.fd < 0) {
            const auto ora = processo(pid);
            mandato = ora && ora->nascita == p.nascita && ::kill(pid, segnale) == 0;
        }
        if (mandato) ++mandati;
    }
    return mandati;
}

bool Discendenza::preso(pid_t pid, unsigned long long nascita) const {
    const auto p = presi_.find(pid);
    return p != presi_.end() && p->second.nascita == nascita;
}

bool Discendenza::finito(pid_t pid, const Preso& p) const {
    if (p.fd >= 0) {
        pollfd pf{p.fd, POLLIN, 0};
        return ::poll(&pf, 1, 0) > 0;
    }
    const auto ora = processo(pid);
    return !ora || ora->nascita != p.nascita || ora->finito;
}

bool Discendenza::aspetta(std::chrono::steady_clock::time_point entro) {
    for (;;) {
        std::vector<pollfd> attesi;
        bool senzaDescrittore = false;
        for (const auto& [pid, p] : presi_) {
            if (finito(pid, p)) continue;
            if (p.fd >= 0)
                attesi.push_back({p.fd, POLLIN, 0});
            else
                senzaDescrittore = true;
        }
        if (attesi.empty() && !senzaDescrittore) return true;
        const auto ora = std::chrono::steady_clock::now();
        if (ora >= entro) return false;
        auto resta = std::chrono::ceil<std::chrono::milliseconds>(entro - ora).count();
        if (senzaDescrittore) resta = std::min<long long>(resta, sguardo);
        if (attesi.empty())
            ::usleep(static_cast<useconds_t>(resta) * 1000);
        else
            ::poll(attesi.data(), attesi.size(), static_cast<int>(std::min<long long>(resta, 1000)));
    }
}

} // namespace velmora::Piattaforma
