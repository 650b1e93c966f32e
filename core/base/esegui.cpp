#include "base/esegui.h"

#include "base/fine_gruppi.h"
#include "base/gruppi_in_corso.h"
#include "base/testo.h"
#include "piattaforma/figlio.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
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

// The last `massimo` bytes of `s`, from the first whole UTF-8 character on.
void tieniLaCoda(std::string& s, size_t massimo) {
    if (s.size() <= massimo) return;
    size_t da = s.size() - massimo;
    for (int n = 0; n < 3 && da < s.size() && (static_cast<unsigned char>(s[da]) & 0xC0) == 0x80; ++n) ++da;
    s.erase(0, da);
}

// What is still coming after the program has ended, from a child that shares its output, is
// read for this long; a child that holds the output longer (a server, a watcher) does not
// hold the run. A program that closed its outputs has as long to end.
constexpr std::chrono::milliseconds graziaUscita{1000};

// The variable that marks every process of a run ended whole.
constexpr std::string_view variabileCorsa = "VELMORA_CORSA";

// Where the system cannot tell of the program's end, it is looked for this often.
constexpr int sguardo = 20;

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

    // A run ended whole is known by a mark in its processes' environment, one for each run.
    std::string segno;
    if (opzioni.discendenti) {
        static std::atomic<unsigned long long> corse{0};
        segno = std::string(variabileCorsa) + "=" + std::to_string(::getpid()) + "-" + std::to_string(++corse);
    }
    std::vector<std::string> voci;
    std::vector<char*> envp;
    if (opzioni.ambiente || !segno.empty()) {
        const std::string_view nome = variabileCorsa;
        auto altra = [&](std::string_view voce) {
            return segno.empty() || !(voce.starts_with(nome) && voce.size() > nome.size() && voce[nome.size()] == '=');
        };
        if (opzioni.ambiente) {
            for (const auto& [k, v] : *opzioni.ambiente)
                if (std::string voce = k + "=" + v; altra(voce)) voci.push_back(std::move(voce));
        } else {
            for (char** e = environ; *e; ++e)
                if (altra(*e)) voci.emplace_back(*e);
        }
        if (!segno.empty()) voci.push_back(segno);
        for (auto& v : voci) envp.push_back(v.data());
        envp.push_back(nullptr);
    }

    // The child leads a process group of its own, so a time-out can stop everything it
    // started; it starts with default signal handling whatever this process ignores.
    std::string out, err;
    auto avvia = [&]() -> pid_t {
        return Piattaforma::avviaFiglio({.programma = programma.c_str(),
                                         .argomenti = argv.data(),
                                         .ambiente = envp.empty() ? environ : envp.data(),
                                         .ingresso = opzioni.ingresso ? inR.fd : -1,
                                         .uscita = outW.fd,
                                         .errori = errW.fd,
                                         .cartella = opzioni.cartella ? opzioni.cartella->c_str() : nullptr,
                                         .recinto = opzioni.recinto ? opzioni.recinto->fd() : -1,
                                         .memoria = opzioni.memoria.value_or(0)});
    };
    const pid_t pid = FineGruppi::avvia([&] { return opzioni.gruppi ? opzioni.gruppi->registra(avvia) : avvia(); },
                                        std::move(segno));
    if (pid < 0) return std::nullopt;
    const Fd fine(Piattaforma::avvisoDiFine(pid));

    outW.chiudi();
    errW.chiudi();
    inR.chiudi();

    const std::string dati = opzioni.ingresso.value_or(std::string());
    size_t scritti = 0;
    if (inW.fd >= 0) {
        ::fcntl(inW.fd, F_SETFL, ::fcntl(inW.fd, F_GETFL) | O_NONBLOCK);
        if (dati.empty()) inW.chiudi();
    }

    // A run cut short: the answer is given at once, the group ended behind it.
    auto interrotta = [&](std::string errori) {
        FineGruppi::concludi(pid);
        if (opzioni.codaErrori) tieniLaCoda(errori, *opzioni.codaErrori);
        return Uscita{-1, "", utf8Riparato(std::move(errori))};
    };

    using orologio = std::chrono::steady_clock;
    const double attesa = std::isfinite(opzioni.attesa) && opzioni.attesa > 0 ? opzioni.attesa : 0;
    const auto scadenza = orologio::now() + std::chrono::duration_cast<orologio::duration>(
                                                std::chrono::duration<double>(attesa));
    const int fermaTutti = opzioni.gruppi ? opzioni.gruppi->basta() : -1;
    std::optional<int> codice; // the program's status, once it has ended
    orologio::time_point finePiuGrazia;
    // Once both outputs have closed with the program still there: until when it may end.
    std::optional<orologio::time_point> silenzioPiuGrazia;
    char buf[65536];

    for (;;) {
        if (codice && outR.fd < 0 && errR.fd < 0) break;
        const auto ora = orologio::now();
        if (ora >= scadenza)
            return interrotta("nessuna risposta in " + std::to_string(static_cast<long long>(attesa)) + " secondi");
        // The program has ended and what it left still holds the output: what came is its
        // answer.
        if (codice && ora >= finePiuGrazia) break;
        // The program has closed its outputs and stays (a server it became, a wait for
        // something that never comes): what came is its answer too.
        if (!codice && outR.fd < 0 && errR.fd < 0) {
            if (!silenzioPiuGrazia) silenzioPiuGrazia = ora + graziaUscita;
            if (ora >= *silenzioPiuGrazia) break;
        }
        auto finoA = codice ? std::min(scadenza, finePiuGrazia) : scadenza;
        if (silenzioPiuGrazia) finoA = std::min(finoA, *silenzioPiuGrazia);
        auto resta = std::chrono::ceil<std::chrono::milliseconds>(finoA - ora).count();
        if (!codice && fine.fd < 0) resta = std::min<long long>(resta, sguardo);
        pollfd pf[6];
        int n = 0;
        int iOut = -1, iErr = -1, iIn = -1, iBasta = -1, iTutti = -1, iFine = -1;
        if (outR.fd >= 0) iOut = n, pf[n++] = {outR.fd, POLLIN, 0};
        if (errR.fd >= 0) iErr = n, pf[n++] = {errR.fd, POLLIN, 0};
        if (inW.fd >= 0) iIn = n, pf[n++] = {inW.fd, POLLOUT, 0};
        if (opzioni.basta >= 0) iBasta = n, pf[n++] = {opzioni.basta, POLLIN, 0};
        if (fermaTutti >= 0) iTutti = n, pf[n++] = {fermaTutti, POLLIN, 0};
        if (!codice && fine.fd >= 0) iFine = n, pf[n++] = {fine.fd, POLLIN, 0};
        int pronti = ::poll(pf, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(resta, 1000)));
        if (pronti < 0) {
            if (errno == EINTR) continue;
            return interrotta(std::move(err));
        }
        if ((iBasta >= 0 && pf[iBasta].revents != 0) || (iTutti >= 0 && pf[iTutti].revents != 0))
            return interrotta(std::move(err));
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
        if (!leggi(iOut, outR, opzioni.uscita ? nullptr : &out)) return interrotta(std::move(err));
        leggi(iErr, errR, &err);
        if (iIn >= 0 && (pf[iIn].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = ::write(inW.fd, dati.data() + scritti, dati.size() - scritti);
            if (w > 0) scritti += static_cast<size_t>(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || scritti >= dati.size()) inW.chiudi();
        }
        const bool forseFinito = fine.fd < 0 || (iFine >= 0 && pf[iFine].revents != 0);
        if (!codice && forseFinito && (codice = FineGruppi::finito(pid))) {
            finePiuGrazia = orologio::now() + graziaUscita;
            inW.chiudi();
        }
    }
    // The program may have ended as the grace ran out.
    if (!codice) codice = FineGruppi::finito(pid);
    // What still holds the output, or the program gone silent, is ended behind the
    // caller's back.
    if (!codice || outR.fd >= 0 || errR.fd >= 0)
        FineGruppi::concludi(pid);
    else
        FineGruppi::raccogli(pid);
    if (opzioni.codaErrori) tieniLaCoda(err, *opzioni.codaErrori);
    return Uscita{codice.value_or(-1), utf8Riparato(std::move(out)), utf8Riparato(std::move(err)), !codice};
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
