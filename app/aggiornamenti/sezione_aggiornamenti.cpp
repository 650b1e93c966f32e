/*
 * Ties a check box and a button to the update checks. The switch's state is read once, at
 * construction, and from then on goes one way, from the user's click to the checks; a setting
 * changed elsewhere does not move the switch.
 */
#include "aggiornamenti/sezione_aggiornamenti.h"

#include "aggiornamenti/aggiornamenti.h"
#include "kit/scritta.h"
#include "kit/stile.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

// `automatico_` is read through `aggiornamenti_`, so the reference must stay declared before it in
// the class.
SezioneAggiornamenti::SezioneAggiornamenti(Aggiornamenti* aggiornamenti, double punti, QWidget* parent)
    : QWidget(parent), aggiornamenti_(aggiornamenti ? *aggiornamenti : Aggiornamenti::shared()),
      automatico_(aggiornamenti_.controlloAutomatico()) {
    interruttore_ = new QCheckBox(QString::fromStdString(Aggiornamenti::voceSezione()));
    interruttore_->setFont(Stile::carattere(punti));
    // Set before the connection below, so loading the current setting does not count as a click
    // and is not written back.
    interruttore_->setChecked(automatico_);
    connect(interruttore_, &QCheckBox::toggled, this, [this](bool acceso) {
        automatico_ = acceso;
        aggiornamenti_.impostaControlloAutomatico(acceso);
    });
    spiegazione_ = new Scritta(Aggiornamenti::spiegazioneSezione(), punti, QFont::Normal, Stile::secondario());
    spiegazione_->aCapo();
    controlla_ = new QPushButton(QString::fromStdString(Aggiornamenti::pulsanteSezione()));
    controlla_->setFont(Stile::carattere(punti));
    connect(controlla_, &QPushButton::clicked, this, [this] { aggiornamenti_.controllaOra(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(interruttore_);
    l->addWidget(spiegazione_);
    l->addWidget(controlla_, 0, Qt::AlignLeft);
    // Room to spare stays below, not between the lines.
    l->addStretch();
}

} // namespace velmora
