/*
 * Paints a flat command row and works out its preferred size. sizeHint() and paintEvent() rely on
 * the same margins and on latoIcona(), so a change to the spacing in one must be matched in the
 * other. Clicks reach the given callable through QAbstractButton's own signal.
 */
#include "kit/pulsante.h"

#include "kit/fuoco.h"
#include "kit/icone.h"
#include "kit/stile.h"

#include <QPainter>

#include <algorithm>

namespace velmora {

namespace {
constexpr int sopra = 5, lati = 6, spazio = 7;
}

Pulsante::Pulsante(const std::string& testo, const std::string& icona, std::function<void()> azione, QWidget* parent)
    : QAbstractButton(parent), icona_(icona) {
    setText(QString::fromStdString(testo));
    setFont(Stile::carattere(Stile::Testo::corpo));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    if (azione) connect(this, &QAbstractButton::clicked, this, [a = std::move(azione)] { a(); });
}

void Pulsante::impostaTesto(const std::string& testo) {
    setText(QString::fromStdString(testo));
    updateGeometry();
    update();
}

int Pulsante::latoIcona() const { return fontMetrics().height(); }

// With a font 16 pixels high and a text 60 wide: 6 + 16 + 7 + 60 + 6 = 95 wide, 5 + 16 + 5 = 26
// high.
QSize Pulsante::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {lati + latoIcona() + spazio + fm.horizontalAdvance(text()) + lati,
            sopra + std::max(fm.height(), latoIcona()) + sopra};
}

void Pulsante::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Stile::primario().conOpacita(isDown() ? 0.1 : 0.05).per(this));
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    if (hasFocus()) anelloFuoco(p, this, 5);
    const QColor colore = (isEnabled() ? Stile::primario() : Stile::terziario()).per(this);
    const int l = latoIcona();
    const QRect r = rect().adjusted(lati, sopra, -lati, -sopra);
    // QRect::center() gives whole pixels: for rows 5 to 21 it is 13, and the added half reaches
    // the true middle, 13.5.
    Icone::disegna(p, QRectF(r.left(), r.center().y() - l / 2.0 + 0.5, l, l), icona_, colore);
    p.setPen(colore);
    p.setFont(font());
    const QRect testo = r.adjusted(l + spazio, 0, 0, 0);
    p.drawText(testo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text(), Qt::ElideRight, testo.width()));
}

} // namespace velmora
