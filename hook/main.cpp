// velmora-hook: started by the agents at the start and the end of every working session.
//
//   velmora-hook <ai>                 end of a session
//   velmora-hook <ai> inizio          start of a session
//   velmora-hook <ai> sfondo <file>   the detached check of a Codex end of session
//
// The hook message comes whole on standard input. The agent reads standard output as
// instructions, so it carries the reply for the agent id and nothing else, and the exit
// status is 0 whatever the check finds or fails at; only a crash of the program itself exits
// with a failure, so that the agents' logs show it. Started by hand from a terminal, it only
// says what it is.

#include "agenti/fine_lavoro_hook.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace velmora;

namespace {

// Keeps the real standard output aside for the reply and points descriptors 1 and 2 at
// "/dev/null", so that nothing written by anyone else during the work reaches the agent.
int mettiDaParteUscita() {
    const int uscita = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int nulla = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nulla >= 0) {
        ::dup2(nulla, 1);
        ::dup2(nulla, 2);
        if (nulla > 2) ::close(nulla);
    }
    return uscita;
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
    const int uscita = mettiDaParteUscita();

    std::string risposta;
    try {
        const std::string ai = argc > 1 ? argv[1] : "sconosciuta";
        const std::string_view secondo = argc > 2 ? argv[2] : "";

        if (argc > 3 && secondo == "sfondo") {
            FineLavoro::daSfondo(ai, argv[3]);
            return 0;
        }

        risposta = FineLavoro::risposta(ai);
        // More than any agent sends is garbage: the reply as usual, and nothing else.
        const std::optional<std::string> letto = File::leggiTutto(0, Massimo::messaggioHook);
        if (!letto) {
            scrivi(uscita, risposta);
            return 0;
        }
        const std::string& ingresso = *letto;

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
            Piattaforma::riavviaConPagineGrandi(argv, ingresso, uscita);

        // Past the deadline the run ends within the check: the agent still gets its reply.
        risposta = FineLavoro::hook(ai, ingresso, secondo == "inizio", [&] { scrivi(uscita, risposta); });
    } catch (...) {
    }
    scrivi(uscita, risposta);
    return 0;
}
