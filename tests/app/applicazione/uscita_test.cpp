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

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class Uscita : public prove::ConFintoAgente {
  protected:
    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
    Aggiornamenti aggiornamenti{FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"},
                                [](const std::string&) {}};
};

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

            // The window goes: the agent works on.
            finestra.reset();
            g.reset();
            prove::aspetta([] { return false; }, 1);
            if (!prove::inVita(agente) || !prove::inVita(figlioDellAgente))
                return "la finestra chiusa ha fermato l'agente";

            // The panel's quit command ends the event loop.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            if (!prove::finitoOUcciso(agente) || !prove::finitoOUcciso(figlioDellAgente))
                return "l'agente lavora ancora";
            return "";
        });
    }
}
