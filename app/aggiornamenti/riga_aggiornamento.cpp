/*
 * Keeps one row in step with the version the update checks hold. The layout is built once; after
 * that each change signal runs the same refresh that ends the constructor, which rewrites the text
 * and shows or hides the whole row. The button's press goes back to the same checks object, held
 * by reference, so that object must outlive the row.
 */
#include "aggiornamenti/riga_aggiornamento.h"

#include "aggiornamenti/aggiornamenti.h"
#include "kit/icona.h"
#include "kit/scritta.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace velmora {

RigaAggiornamento::RigaAggiornamento(Colore colore, Aggiornamenti* aggiornamenti, QWidget* parent)
    : QWidget(parent), aggiornamenti_(aggiornamenti ? *aggiornamenti : Aggiornamenti::shared()),
      colore_(std::move(colore)) {
    testo_ = new Scritta("", Stile::Testo::richiamo);
    installa_ = new QPushButton(QString::fromStdString(Aggiornamenti::pulsanteRiga()));
    connect(installa_, &QPushButton::clicked, this, [this] { aggiornamenti_.controllaOra(); });
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 10, 10, 10);
    l->setSpacing(8);
    l->addWidget(new Icona("arrow.down.circle.fill", colore_, testo_->fontMetrics().height()), 0, Qt::AlignVCenter);
    l->addWidget(testo_, 0, Qt::AlignVCenter);
    // The flexible space keeps at least 8 points between the text and the button.
    l->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    l->addWidget(installa_, 0, Qt::AlignVCenter);
    connect(&aggiornamenti_, &Aggiornamenti::versioneDisponibileCambiato, this, &RigaAggiornamento::aggiorna);
    // The signal tells only of later changes: a version found before the row existed is picked up
    // here.
    aggiorna();
}

void RigaAggiornamento::aggiorna() {
    const auto& v = aggiornamenti_.versioneDisponibile();
    // With no version the text is emptied and the row hidden, so `v` is dereferenced only when it
    // holds one.
    testo_->impostaTesto(v ? Aggiornamenti::testoRiga(*v) : "");
    // One element for assistive technology, holding the texts of its parts.
    setAccessibleName(testo_->text() + QStringLiteral(", ") + installa_->text());
    setVisible(v.has_value());
}

void RigaAggiornamento::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colore_.conOpacita(0.1).per(this));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace velmora
