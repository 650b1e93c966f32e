#include "kit/fuoco.h"

#include "kit/stile.h"

#include <QPainter>
#include <QWidget>

namespace velmora {

void anelloFuoco(QPainter& p, const QWidget* controllo, double raggio) {
    // Against the parent's palette: a control with a style sheet of its own has its window
    // colour made transparent, which would read as a dark theme.
    const QWidget* sotto = controllo->parentWidget() ? controllo->parentWidget() : controllo;
    anelloFuoco(p, QRectF(controllo->rect()), Stile::fuoco().per(sotto), raggio);
}

void anelloFuoco(QPainter& p, const QRectF& r, const QColor& colore, double raggio) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colore, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), raggio, raggio);
    p.restore();
}

} // namespace velmora
