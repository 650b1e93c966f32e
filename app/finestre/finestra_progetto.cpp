#include "finestre/finestra_progetto.h"

#include "base/lingua.h"
#include "pannello/con_simbolo.h"
#include "pannello/scritta.h"
#include "pannello/stato_app.h"
#include "pannello/stile.h"
#include "pannello/tempo_fa.h"

#include <QVBoxLayout>

namespace velmora {

std::vector<std::string> righeProgetto(const std::optional<SchedaProgetto>& scheda) {
    if (!scheda) return {L("Progetto non trovato.", "Project not found.")};
    std::vector<std::string> r = {scheda->progetto.percorso,
                                  L("rispetto a ", "against ") + scheda->progetto.nomeRiferimento()};
    if (scheda->errore) {
        r.push_back(*scheda->errore);
    } else if (!scheda->esito) {
        r.push_back(L("controllo in corso…", "checking…"));
    } else {
        const int64_t n = scheda->daControllare();
        r.push_back(n == 0 ? L("tutto in linea", "all in line")
                           : L("Da controllare: ", "To check: ") + std::to_string(n));
    }
    r.push_back(tempoFa(scheda->controllato));
    return r;
}

FinestraProgetto::FinestraProgetto(StatoApp& stato, std::string id, QWidget* parent)
    : QWidget(parent), stato_(stato), id_(std::move(id)) {
    nome_ = new Scritta({}, Stile::Testo::titolo2, QFont::DemiBold);
    nome_->aCapo();
    righe_ = new QWidget;
    auto* r = new QVBoxLayout(righe_);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(4);
    conSimbolo(this, {nome_, righe_});
    connect(&stato_, &StatoApp::schedeCambiato, this, &FinestraProgetto::mostra);
    mostra();
}

void FinestraProgetto::mostra() {
    const auto scheda = stato_.scheda(id_);
    nome_->impostaTesto(scheda ? scheda->progetto.nome() : std::string());
    nome_->setVisible(scheda.has_value());
    while (QLayoutItem* v = righe_->layout()->takeAt(0)) {
        delete v->widget();
        delete v;
    }
    for (const auto& riga : righeProgetto(scheda)) {
        auto* s = new Scritta(riga, Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
        s->aCapo();
        righe_->layout()->addWidget(s);
    }
}

} // namespace velmora
