/*
 * Paints one named symbol over a fixed square widget, working out its colour against that widget
 * at each paint.
 */
#include "kit/icona.h"

#include "kit/icone.h"

#include <QPainter>

namespace velmora {

Icona::Icona(const std::string& nome, Colore colore, int lato, QWidget* parent)
    : QWidget(parent), nome_(nome), colore_(std::move(colore)) {
    setFixedSize(lato, lato);
}

void Icona::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Icone::disegna(p, QRectF(rect()), nome_, colore_.per(this));
}

} // namespace velmora
