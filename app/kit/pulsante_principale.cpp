#include "kit/pulsante_principale.h"

#include "kit/stile.h"

#include <QPainter>

namespace velmora {

namespace {
constexpr int lati = 18, sopra = 8;
}

PulsantePrincipale::PulsantePrincipale(const std::string& testo, std::function<void()> azione, QWidget* parent)
    : QAbstractButton(parent) {
    setText(QString::fromStdString(testo));
    setFont(Stile::carattere(14, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    if (azione) connect(this, &QAbstractButton::clicked, this, [a = std::move(azione)] { a(); });
}

QSize PulsantePrincipale::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {lati + fm.horizontalAdvance(text()) + lati, sopra + fm.height() + sopra};
}

void PulsantePrincipale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    QColor fondo = Stile::colore().per(this);
    if (isDown()) fondo = fondo.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(rect()), 7, 7);
    // White on the light accent of the dark theme would hardly read: a deep ink there.
    const QColor inchiostro = fondo.lightnessF() > 0.6 ? QColor(30, 27, 75) : QColor(Qt::white);
    if (hasFocus()) {
        // A ring in the text's ink, inside the fill: it stands as far from the fill as the text.
        p.setPen(QPen(inchiostro, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 5, 5);
    }
    p.setPen(inchiostro);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace velmora
