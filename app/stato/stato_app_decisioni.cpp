// The user's decisions on the state: each calls the core, then refreshes or sets the
// error line.

#include "base/lingua.h"
#include "kit/rivela.h"
#include "marchio/controllo.h"
#include "stato/stato_app.h"

#include <exception>

namespace velmora {

namespace {

// Runs a write of choices; false with the error line set when it throws.
template <class Scrittura>
bool scrivi(StatoApp& stato, const std::string& prefisso, Scrittura scrittura) {
    try {
        scrittura();
        return true;
    } catch (const std::exception& e) {
        stato.impostaErrore(prefisso + e.what());
        return false;
    }
}

} // namespace

void StatoApp::segna(const ProgettoVelmora& progetto, const std::string& file, bool daRivedere,
                     const std::string& motivo) {
    if (scrivi(*this, L("Non riesco a salvare la scelta: ", "I can't save the choice: "), [&] {
            Archivio::aggiungiScelte(progetto, {Archivio::nuovaScelta(file, daRivedere, motivo)});
        }))
        aggiorna();
}

void StatoApp::segnaTutte(const ProgettoVelmora& progetto, const std::vector<Scelta>& scelte) {
    if (scrivi(*this, L("Non riesco a salvare le scelte: ", "I can't save the choices: "),
               [&] { Archivio::aggiungiScelte(progetto, scelte); }))
        aggiorna();
}

void StatoApp::togli(const ProgettoVelmora& progetto, const std::string& file) {
    if (scrivi(*this, L("Non riesco a togliere la scelta: ", "I can't remove the choice: "),
               [&] { Archivio::togliScelta(progetto, file); }))
        aggiorna();
}

void StatoApp::rifiutaProposta(const ProgettoVelmora& progetto, const std::string& file, const Decisione& decisione) {
    Decisioni::rifiuta(progetto.percorso, file, decisione);
    for (auto& s : schede_)
        if (s.id() == progetto.id()) {
            s.probabili.erase(file);
            emit schedeCambiato();
            break;
        }
}

void StatoApp::marchioAggiungi(const ProgettoVelmora& progetto, const VoceMarchio& voce) {
    Marchio::aggiungiAlMarchio(progetto.percorso, voce);
    aggiorna();
}

void StatoApp::marchioVoluto(const ProgettoVelmora& progetto, const VoceMarchio& voce) {
    Marchio::voluto(progetto.percorso, voce);
    aggiorna();
}

void StatoApp::marchioTuttiVoluti(const ProgettoVelmora& progetto, const std::vector<VoceMarchio>& voci) {
    for (const auto& v : voci) Marchio::voluto(progetto.percorso, v);
    aggiorna();
}

void StatoApp::confermaMarchio(const ProgettoVelmora& progetto, const Brand& marchio) {
    Marchio::conferma(progetto.percorso, marchio);
    aggiorna();
}

void StatoApp::apriNelFinder(const std::string& percorso) { Rivela::mostra(percorso); }

} // namespace velmora
