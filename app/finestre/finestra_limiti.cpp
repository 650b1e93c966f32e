#include "finestre/finestra_limiti.h"

#include "base/errore.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/vietate.h"
#include "finestre/sezione_limiti.h"
#include "kit/attesa.h"
#include "kit/colonna.h"
#include "kit/parte_che_scorre.h"
#include "kit/schermo.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "riferimento/limiti.h"

#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace velmora {

FinestraLimiti::Conto FinestraLimiti::conta(const std::string& cartella) {
    try {
        // A never-open folder is refused whole, also when reached through a link; the count
        // itself skips the never-open folders inside the chosen one.
        if (Base::cartelleVietate().contiene(cartella))
            return {.rifiuto = Base::Errore::cartellaVietata(cartella).descrizione()};
        return {.misure = Limiti::misura(cartella, Limiti::tutti(cartella))};
    } catch (const std::exception&) {
        // Nothing here is expected to throw; a failure counts as no limits found.
        return {};
    }
}

std::string FinestraLimiti::nessunaRegola() {
    return L("Non ho trovato regole con un numero e un file. Velmora le legge in AGENTS.md, CLAUDE.md, nel quaderno "
             "di Solvenna e nei file di regole (per esempio «`RACCONTO.md`: al massimo 8.000 battute»), e prende "
             "quelle del canone dei testi.",
             "I found no rules with a number and a file. Velmora reads them in AGENTS.md, CLAUDE.md, the Solvenna "
             "notebook and rules files (for example «`STORY.md`: at most 8,000 characters»), and takes the ones "
             "from the writing canon.");
}

FinestraLimiti::FinestraLimiti(const std::string& cartella, QWidget* parent) : QWidget(parent), cartella_(cartella) {
    auto* dentro = new QWidget;
    colonna_ = colonna(dentro, 18, 24);
    auto* nome = new Scritta(Percorso::nome(cartella_), Stile::Testo::titoloGrande, QFont::DemiBold);
    colonna_->addWidget(nome->taglia(0, Qt::ElideMiddle));
    stato_ = barraDiAttesa(120, 8);
    colonna_->addWidget(stato_);
    colonna_->addStretch(1);

    colonna(this, 0)->addWidget(areaCheScorre(dentro));
    setMinimumSize(560, static_cast<int>(Schermo::altezzaFinestra(360)));
}

void FinestraLimiti::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // One count per window, when it is first shown; a new count is a new window.
    if (avviato_) return;
    avviato_ = true;
    sfondo_.avvia(
        this, [c = cartella_] { return conta(c); }, [this](Conto conto) { mostra(std::move(conto)); });
}

void FinestraLimiti::mostra(Conto conto) {
    rifiuto_ = std::move(conto.rifiuto);
    misure_ = std::move(conto.misure);
    QWidget* nuovo;
    if (rifiuto_)
        nuovo = (new Scritta(*rifiuto_, Stile::Testo::corpo, QFont::Normal, Stile::arancio()))->aCapo();
    else if (misure_->empty())
        nuovo = (new Scritta(nessunaRegola(), Stile::Testo::corpo, QFont::Normal, Stile::secondario()))->aCapo();
    else
        nuovo = new SezioneLimiti(*misure_);
    colonna_->replaceWidget(stato_, nuovo);
    delete stato_;
    stato_ = nuovo;
    // A widget added to a shown window is shown only by a queued call; show it now, so that
    // whoever hears contato() (a test, a picture) sees the result and not an empty place.
    nuovo->show();
    emit contato();
}

} // namespace velmora
