#include "pannello/riquadro.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

Riquadro::Riquadro(Colore fondo, double raggio, int margine, int spazio, QWidget* parent)
    : QWidget(parent), fondo_(std::move(fondo)), raggio_(raggio), colonna_(new QVBoxLayout(this)) {
    colonna_->setContentsMargins(margine, margine, margine, margine);
    colonna_->setSpacing(spazio);
}

void Riquadro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo_.per(this));
    p.drawRoundedRect(QRectF(rect()), raggio_, raggio_);
}

} // namespace velmora
