/*
 * Builds a row whose widgets last as long as it does, except for the proposal box, which is made
 * again at each refresh. The constructor lays out the fixed parts and mostra fills them from
 * dati_; aggiorna swaps dati_ and runs mostra again. Clicks and typing go out through azioni_ with
 * the file read from dati_ at that moment, and the row doesn't change its own data in response.
 */
#include "finestre/riga_problema.h"

#include "finestre/testi_progetto.h"
#include "kit/colonna.h"
#include "kit/etichetta.h"
#include "kit/pulsante_semplice.h"
#include "kit/righe.h"
#include "kit/scritta.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

namespace T = TestiProgetto;

// All five actions must be set: the controls call them without a test, and an empty std::function
// throws.
RigaProblema::RigaProblema(Dati dati, const std::string& motivo, Azioni azioni, QWidget* parent)
    : Riquadro(Stile::primario().conOpacita(0.04), 8, parent), colonna_(colonna(this, 6, 10)),
      dati_(std::move(dati)), azioni_(std::move(azioni)) {
    setObjectName(QStringLiteral("rigaProblema"));
    auto* nome = (new Scritta(dati_.file))->taglia(0, Qt::ElideMiddle);
    nome->setObjectName(QStringLiteral("file"));
    nome->setFont(Stile::monospaziato());
    manca_ = new Etichetta(T::manca(), Stile::arancio());
    auto* testa = new QHBoxLayout;
    testa->setSpacing(8);
    testa->addWidget(nome);
    testa->addWidget(manca_);
    testa->addStretch(1);
    colonna_->addLayout(testa);

    aggiornamento_ = new Scritta({}, Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    aggiornamento_->aCapo();
    colonna_->addWidget(aggiornamento_);

    campo_ = new QLineEdit(QString::fromStdString(motivo));
    campo_->setPlaceholderText(QString::fromStdString(T::perche()));
    campo_->setMaximumWidth(260);
    campo_->setFont(Stile::carattere(Stile::Testo::corpo));
    // textEdited comes from the user's typing and not from setText, so filling the field in code
    // doesn't call scritto.
    connect(campo_, &QLineEdit::textEdited, this,
            [this](const QString& t) { azioni_.scritto(dati_.file, t.toStdString()); });
    voluta_ = new PulsanteSemplice(T::eVoluta(), [this] { azioni_.voluta(dati_.file); });
    daRivedere_ = new PulsanteSemplice(T::daRivedere(), [this] { azioni_.daRivedere(dati_.file); });
    auto* motivoRiga = new QHBoxLayout;
    motivoRiga->setSpacing(8);
    motivoRiga->addWidget(campo_, 1);
    motivoRiga->addWidget(voluta_);
    motivoRiga->addWidget(daRivedere_);
    motivoRiga->addStretch(0);
    colonna_->addLayout(motivoRiga);
    // Comes last, since mostra uses the widgets made above and places the proposal by counting the
    // column's items.
    mostra();
}

// The data must be for the same file: the name label and the reason field aren't touched here,
// while the buttons would already report the new dati_.file.
void RigaProblema::aggiorna(Dati dati) {
    dati_ = std::move(dati);
    mostra();
}

std::string RigaProblema::firma(const Dati& d) {
    // The '\x1f' keeps source and text apart: "ab" with "c" and "a" with "bc" would otherwise both
    // read "abc".
    return unisci({d.file, d.manca ? "1" : "0", d.aggiornamento ? T::rigaAggiornamento(*d.aggiornamento) : "",
                   d.decisione ? d.decisione->fonte + '\x1f' + d.decisione->testo : ""});
}

void RigaProblema::mostra() {
    manca_->setVisible(dati_.manca);
    aggiornamento_->impostaTesto(dati_.aggiornamento ? T::rigaAggiornamento(*dati_.aggiornamento)
                                                     : std::string());
    aggiornamento_->setVisible(dati_.aggiornamento.has_value());
    // The box is made anew for another decision; later, since its own button may have led here.
    if (proposta_) {
        // Taken out and hidden at once, because deleteLater destroys the box only back in the
        // event loop; until then it would show beside its successor.
        colonna_->removeWidget(proposta_);
        proposta_->hide();
        proposta_->deleteLater();
        proposta_ = nullptr;
        // Both buttons belong to the box and go with it, so their pointers mustn't outlive it.
        si_ = no_ = nullptr;
    }
    if (dati_.decisione) faiProposta();
}

// Needs a decision in dati_ and no earlier box in the column. That leaves heading, update line and
// reason row, so count() - 1 is 2 and the box goes in just before the reason row.
void RigaProblema::faiProposta() {
    // A copy, captured again by both buttons, so a click reports the decision this box shows.
    const Decisione d = *dati_.decisione;
    auto* box = new Riquadro(Stile::verde().conOpacita(0.08), 6);
    QVBoxLayout* lb = colonna(box, 6, 8);
    box->setObjectName(QStringLiteral("proposta"));
    auto* testa = new QHBoxLayout;
    testa->setSpacing(6);
    testa->addWidget(new Etichetta(T::probabile(), Stile::verde()), 0, Qt::AlignVCenter);
    auto* fonte = new Scritta(T::fonte(d), Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    fonte->aCapo();
    testa->addWidget(fonte, 1, Qt::AlignVCenter);
    lb->addLayout(testa);
    auto* testo = new Scritta(T::citazione(d), Stile::Testo::richiamo);
    testo->aCapo();
    lb->addWidget(testo);
    auto* conferma = new QHBoxLayout;
    conferma->setSpacing(8);
    conferma->addWidget(new Scritta(T::confermi(), Stile::Testo::richiamo, QFont::Medium));
    si_ = new PulsanteSemplice(T::si(), [this, d] { azioni_.conferma(dati_.file, d); });
    no_ = new PulsanteSemplice(T::no(), [this, d] { azioni_.rifiuta(dati_.file, d); });
    conferma->addWidget(si_);
    conferma->addWidget(no_);
    conferma->addStretch(1);
    lb->addLayout(conferma);
    // Between the update line and the reason field.
    colonna_->insertWidget(colonna_->count() - 1, box);
    proposta_ = box;
}

} // namespace velmora
