/*
 * Paints a borderless rounded box, resolving its colour against the widget at each paint instead
 * of keeping a fixed QColor.
 */
#include "kit/riquadro.h"

#include <QPainter>

namespace velmora {

Riquadro::Riquadro(Colore fondo, double raggio, QWidget* parent)
    : QWidget(parent), fondo_(std::move(fondo)), raggio_(raggio) {}

void Riquadro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo_.per(this));
    p.drawRoundedRect(QRectF(rect()), raggio_, raggio_);
}

} // namespace velmora
