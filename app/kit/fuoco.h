#pragma once
// The ring that shows the keyboard's focus on the kit's own buttons and rows: 2 pixels of
// Stile::fuoco() just inside the control's edge, at least 3:1 against the fills and the
// window around it in either theme.

class QColor;
class QPainter;
class QRectF;
class QWidget;

namespace velmora {

void anelloFuoco(QPainter& p, const QWidget* controllo, double raggio);
// The same ring just inside `r`, in `colore`.
void anelloFuoco(QPainter& p, const QRectF& r, const QColor& colore, double raggio);

} // namespace velmora
