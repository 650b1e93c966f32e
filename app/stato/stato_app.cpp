#include "stato/stato_app.h"

#include "agenti/ai.h"
#include "agenti/collega.h"
#include "agenti/collegamenti.h"
#include "base/fine_lavoro_nomi.h"
#include "piattaforma/installazione.h"
#include "piattaforma/piattaforma.h"
#include "piattaforma/priorita.h"

#include <utility>

namespace velmora {

StatoApp& StatoApp::shared() {
    // Never destroyed: quitting must not wait for a refresh still checking projects.
    static StatoApp* stato = new StatoApp();
    return *stato;
}

StatoApp::StatoApp(Controllo controllo, QObject* parent) : QObject(parent), controllo_(std::move(controllo)) {
    aggiorna();
}

StatoApp::~StatoApp() = default;

void StatoApp::impostaErrore(std::optional<std::string> errore) {
    errore_ = std::move(errore);
    emit erroreCambiato();
}

void StatoApp::impostaSchede(std::vector<SchedaProgetto> schede) {
    schede_ = std::move(schede);
    emit schedeCambiato();
}

void StatoApp::impostaInControllo(bool valore) {
    inControllo_ = valore;
    emit inControlloCambiato();
}

int64_t StatoApp::totaleDaControllare() const {
    int64_t n = 0;
    for (const auto& s : schede_) n += s.daControllare();
    return n;
}

int64_t StatoApp::totaleAllarmi() const {
    int64_t n = 0;
    for (const auto& s : schede_) n += static_cast<int64_t>(s.allarmi().size());
    return n;
}

std::vector<std::string> StatoApp::nomiCollegate() const {
    std::vector<std::string> r;
    for (const auto& id : Collega::agenti()) {
        auto c = collegate_.find(id);
        if (c == collegate_.end() || !c->second) continue;
        auto n = FineLavoro::nomi().find(id);
        r.push_back(n != FineLavoro::nomi().end() ? n->second : id);
    }
    return r;
}

std::string StatoApp::programmaHook() { return Piattaforma::programmaHook(Piattaforma::eseguibile()); }

void StatoApp::aggiorna() {
    // On the main thread only what is small to read, so the provisional cards show at once.
    collegate_ = Collega::stato(Piattaforma::casa());
    emit collegateCambiato();
    aggiornaTool();
    problemaDati_ = Base::problemaDati();
    emit problemaDatiCambiato();
    std::vector<ProgettoVelmora> progetti = Archivio::progetti();
    std::vector<SchedaProgetto> provvisorie;
    for (const auto& p : progetti) provvisorie.push_back(SchedaProgetto::provvisoria(p, schede_));
    impostaSchede(std::move(provvisorie));
    impostaInControllo(true);

    sfondo_.avvia(
        this,
        [controllo = controllo_, progetti = std::move(progetti)] {
            Piattaforma::prioritaBassa();
            Esito e{.programmi = AI::programmi()};
            // A last-work record may be large: read here, where it cannot hold up the panel.
            for (const auto& p : progetti)
                if (auto u = FineLavoro::ultimoLavoro(p.percorso)) e.ultimi.emplace(p.id(), std::move(*u));
            for (const auto& p : progetti) e.schede.push_back(controllo(p));
            return e;
        },
        [this](Esito e) { pubblica(std::move(e)); });
}

void StatoApp::pubblica(Esito esito) {
    ultimi_ = std::move(esito.ultimi);
    emit ultimiCambiato();
    impostaSchede(std::move(esito.schede));
    // Only a real change is told: the windows that offer the agents redraw on it, and a
    // refresh ends while the user types or reads in them.
    if (esito.programmi != aiInstallate_) {
        aiInstallate_ = std::move(esito.programmi);
        emit aiInstallateCambiato();
    }
    impostaInControllo(false);
}

void StatoApp::aggiornaTool() {
    appTool_.clear();
    for (const auto& t : Collegamenti::altri())
        if (auto app = Collegamenti::app(t.id)) appTool_.emplace(t.id, std::move(*app));
    emit appToolCambiato();
    toolAccesi_ = Collegamenti::nomiAccesi();
    emit toolAccesiCambiato();
}

std::optional<SchedaProgetto> StatoApp::scheda(const std::string& id) const {
    for (const auto& s : schede_)
        if (s.id() == id) return s;
    return std::nullopt;
}

} // namespace velmora
