/*
 * Draws a one-line text inside a capsule outline of the same colour, at a fixed size that sizeHint
 * works out from the text and the font.
 */
#include "kit/etichetta.h"

#include <QPainter>

namespace velmora {

namespace {
constexpr int lati = 7, sopra = 1;
}

Etichetta::Etichetta(const std::string& testo, Colore colore, QWidget* parent)
    : QWidget(parent), testo_(QString::fromStdString(testo)), colore_(std::move(colore)) {
    setFont(Stile::carattere(Stile::Testo::richiamo));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Etichetta::impostaTesto(const std::string& testo) {
    testo_ = QString::fromStdString(testo);
    // The size policy is fixed, so the layout must ask sizeHint again or the new text would keep
    // the old width.
    updateGeometry();
    update();
}

QSize Etichetta::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {lati + fm.horizontalAdvance(testo_) + lati, sopra + fm.height() + sopra};
}

void Etichetta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a unit inwards keeps the 1-wide outline within the widget; at height 18 the capsule is
    // 17 high and its ends have radius 8.5.
    const QRectF capsula = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(colore_.conOpacita(0.6).per(this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(capsula, capsula.height() / 2, capsula.height() / 2);
    p.setPen(colore_.per(this));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, testo_);
}

} // namespace velmora
