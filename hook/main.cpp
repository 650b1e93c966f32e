// velmora-hook: started by the agents at the start and the end of every working session.
//
//   velmora-hook <ai>                 end of a session
//   velmora-hook <ai> inizio          start of a session
//   velmora-hook <ai> sfondo <file>   the detached check of a Codex end of session
//
// The hook message comes whole on standard input, within a few seconds of the start. The
// agent reads standard output as instructions, so it carries the reply for the agent id
// and nothing else. What was refused or could not be saved is logged and said on standard
// error, one line each, and then the exit status is 1 for the agents that read no reply:
// the others' entries would add a second reply after a failure. A crash of the program
// itself exits with a failure too, so that the agents' logs show it. Started by hand from a
// terminal, it only says what it is.

#include "agenti/fine_lavoro_hook.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

using namespace velmora;

namespace {

// The real standard output and error, kept aside for the reply and the lines about what
// failed, while descriptors 1 and 2 point at "/dev/null", so that nothing written by anyone
// else during the work reaches the agent.
struct Uscite {
    int uscita = -1, errori = -1;
};
Uscite mettiDaParteUscite() {
    const Uscite u{::fcntl(1, F_DUPFD_CLOEXEC, 3), ::fcntl(2, F_DUPFD_CLOEXEC, 3)};
    const int nulla = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nulla >= 0) {
        ::dup2(nulla, 1);
        ::dup2(nulla, 2);
        if (nulla > 2) ::close(nulla);
    }
    return u;
}

void scrivi(int fd, const std::string& testo) {
    size_t fatti = 0;
    while (fd >= 0 && fatti < testo.size()) {
        ssize_t n = ::write(fd, testo.data() + fatti, testo.size() - fatti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        fatti += static_cast<size_t>(n);
    }
}

// Ended by its agent (its time budget spent, the session stopped, the terminal gone): the
// programs it started go with it, each with all it started in turn, and then it ends as the
// signal asks.
extern "C" void allaFine(int segnale) {
    Base::fermaFigli();
    ::signal(segnale, SIG_DFL);
    ::raise(segnale);
}

// However it ends, nothing it started stays behind: a run that passed its time-out may
// still be going (and on Linux, its program dies with this process anyway).
void fermaFigliAllaFine() {
    struct sigaction a {};
    a.sa_handler = allaFine;
    sigemptyset(&a.sa_mask);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &a, nullptr);
    std::atexit([] { Base::fermaFigli(); });
}

// How long after the start the message may still come: the agents write it at once.
constexpr auto attesaIngresso = std::chrono::seconds(5);

// Why the message could not be read, for the log and standard error.
std::string perche(File::LettoEntro::Esito e) {
    switch (e) {
    case File::LettoEntro::Esito::scaduto:
        return "il messaggio dell'agente non è finito entro " + std::to_string(attesaIngresso.count()) + " secondi";
    case File::LettoEntro::Esito::troppo:
        return "il messaggio dell'agente supera " + std::to_string(Massimo::messaggioHook >> 20) + " MiB";
    default: break;
    }
    return "il messaggio dell'agente non si legge";
}

// The reply, one line on standard error for each thing refused or not saved, and the exit
// status.
int finisci(int uscita, int errori, const std::string& risposta, const std::vector<std::string>& problemi) {
    scrivi(uscita, risposta);
    for (const auto& p : problemi) scrivi(errori, "velmora-hook: " + p + "\n");
    return problemi.empty() || !risposta.empty() ? 0 : 1;
}

std::string uso() {
    return L("velmora-hook è avviato dagli agenti collegati a Velmora, all'inizio e alla fine di ogni "
             "sessione, con il messaggio dell'agente sullo standard input.\n"
             "Uso: velmora-hook <agente> [inizio]\n"
             "  agente: claude, codex, cursor, antigravity\n",
             "velmora-hook is started by the agents connected to Velmora, at the start and the end of "
             "every session, with the agent's message on standard input.\n"
             "Usage: velmora-hook <agent> [inizio]\n"
             "  agent: claude, codex, cursor, antigravity\n");
}

} // namespace

int main(int argc, char** argv) {
    // An agent that stops reading must not turn the reply into a failure.
    std::signal(SIGPIPE, SIG_IGN);
    std::set_terminate([] {
        Base::fermaFigli();
        std::_Exit(EXIT_FAILURE);
    });
    fermaFigliAllaFine();
    // Agents always pipe their message in; a terminal means a person typed the command, who
    // would otherwise wait on a silent program (or, inside a project, start a check).
    if (::isatty(0)) {
        try {
            scrivi(2, uso());
        } catch (...) {
        }
        return 0;
    }
    const auto avvio = std::chrono::steady_clock::now();
    const auto [uscita, errori] = mettiDaParteUscite();

    std::string risposta;
    std::vector<std::string> problemi;
    try {
        const std::string ai = argc > 1 ? argv[1] : "sconosciuta";
        const std::string_view secondo = argc > 2 ? argv[2] : "";

        if (argc > 3 && secondo == "sfondo") {
            FineLavoro::daSfondo(ai, argv[3]);
            return 0;
        }

        risposta = FineLavoro::risposta(ai);
        // A writer that never closes, or more than any agent sends: refused, the reply as
        // usual.
        const File::LettoEntro letto = File::leggiEntro(0, Massimo::messaggioHook, avvio + attesaIngresso);
        if (letto.esito != File::LettoEntro::Esito::letto)
            return finisci(uscita, errori, risposta, {FineLavoro::rifiutato(perche(letto.esito))});
        const std::string& ingresso = letto.byte;

        // The end of a Codex session waits for the hook, so the check goes on in a
        // background process of its own. Without a path of our own to start, it runs here.
        if (FineLavoro::fineSessioneCodex(ai, ingresso)) {
            const std::string programma = Piattaforma::eseguibile();
            if (!programma.empty() && FineLavoro::staccato(ai, ingresso, programma)) return 0;
        }

        // A check that will touch hundreds of megabytes runs again with huge pages first: on
        // some machines each page's first touch costs more than the rest of the work.
        if (secondo != "inizio" && Piattaforma::pagineGrandiDisponibili() &&
            FineLavoro::controlloGrande(ingresso))
            Piattaforma::riavviaConPagineGrandi(argv, ingresso, uscita, errori);

        // Past the deadline the run ends within the check: the agent still gets its reply, and
        // hears of the projects left unchecked as of any other failure.
        risposta = FineLavoro::hook(ai, ingresso, secondo == "inizio", &problemi,
                                    [&](const std::vector<std::string>& nonFiniti) {
                                        return finisci(uscita, errori, risposta, nonFiniti);
                                    });
    } catch (...) {
    }
    return finisci(uscita, errori, risposta, problemi);
}
