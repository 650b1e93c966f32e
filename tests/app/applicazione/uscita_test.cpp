// Quitting the application while an agent answers: the agent's program and what it started
// end with it, before it exits; closing the question's window ends nothing.

#include "agenti/finto_agente.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "applicazione/delegato_app.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/giudizio_ai.h"
#include "stato/stato_app.h"

#include <QTimer>

#include <csignal>
#include <sstream>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class Uscita : public prove::ConFintoAgente {
  protected:
    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
    Aggiornamenti aggiornamenti{FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"},
                                [](const std::string&) {}};
};

// Ended, or told to end: a request to terminate or a kill waits for it.
bool fermato(int pid) {
    if (!prove::inVita(pid)) return true;
    std::istringstream righe(prove::leggi("/proc/" + std::to_string(pid) + "/status"));
    unsigned long long pendenti = 0;
    for (std::string r; std::getline(righe, r);)
        if (r.starts_with("SigPnd:") || r.starts_with("ShdPnd:")) pendenti |= std::stoull(r.substr(7), nullptr, 16);
    return (pendenti & ((1ull << (SIGTERM - 1)) | (1ull << (SIGKILL - 1)))) != 0;
}

} // namespace

// Also an agent and a child of its that ignore the request to terminate: by the time the
// application's loop is over, and its process can exit, both are ended or being killed.
TEST_F(Uscita, FermaLeDomandeInCorso) {
    for (const char* modo : {"famiglia", "ostinato"}) {
        SCOPED_TRACE(modo);
        amb.imposta("FINTO_AGENTE_MODO", modo);
        prove::inUnProcessoASe([&]() -> std::string {
            DelegatoApp delegato(DelegatoApp::Servizi{.stato = &stato, .aggiornamenti = &aggiornamenti, .esci = [] {}});
            auto g = GiudizioAI::crea(TipoGiudizio::presa, "Prova", std::nullopt, std::nullopt,
                                      [] { return std::pair{std::string("La domanda"), std::vector<std::string>{}}; });
            if (!prove::aspetta([&] { return g->fase() == GiudizioAI::Fase::pronto; })) return "non preparata";
            g->impostaAi("claude");
            auto finestra = std::make_unique<FinestraGiudizio>(stato, g);
            g->chiedi();
            if (!prove::aspetta([&] { return avvio().is_object() && nipote() != 0; })) return "l'agente non è partito";
            const int agente = avvio()["pid"].get<int>(), figlioDellAgente = nipote();

            // The window goes: the agent works on. What closing it set going has run once the
            // events it left are handled; a stop would have signalled the agents by then.
            finestra.reset();
            g.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (fermato(agente) || fermato(figlioDellAgente)) return "la finestra chiusa ha fermato l'agente";

            // The panel's quit command ends the event loop.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            if (!prove::finitoOUcciso(agente) || !prove::finitoOUcciso(figlioDellAgente))
                return "l'agente lavora ancora";
            return "";
        });
    }
}
