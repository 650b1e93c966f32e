/*
 * Draws a push button wholly by itself: paintEvent() does not call the base class, so fill, focus
 * ring and text all come from here, in that order.
 */
#include "kit/pulsante_semplice.h"

#include "kit/fuoco.h"
#include "kit/stile.h"

#include <QPainter>

namespace velmora {

namespace {
constexpr int lati = 10, sopra = 4;
}

PulsanteSemplice::PulsanteSemplice(const std::string& testo, std::function<void()> azione, QWidget* parent)
    : QPushButton(QString::fromStdString(testo), parent) {
    setFont(Stile::carattere(Stile::Testo::corpo));
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // An empty callable stays unconnected, since calling an empty std::function throws.
    if (azione) connect(this, &QPushButton::clicked, this, [a = std::move(azione)] { a(); });
}

QSize PulsanteSemplice::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // A text 50 wide and 16 high asks for 70 by 24.
    return {lati + fm.horizontalAdvance(text()) + lati, sopra + fm.height() + sopra};
}

void PulsanteSemplice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The first state that holds wins: disabled hides pressed and hover, and pressed hides hover.
    const double fondo = !isEnabled() ? 0.04 : isDown() ? 0.16 : underMouse() ? 0.11 : 0.07;
    p.setPen(Qt::NoPen);
    p.setBrush(Stile::primario().conOpacita(fondo).per(this));
    p.drawRoundedRect(r, 5, 5);
    if (hasFocus()) anelloFuoco(p, this, 5);
    p.setPen((isEnabled() ? Stile::primario() : Stile::terziario()).per(this));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace velmora
