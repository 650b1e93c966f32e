#include "pannello/pulsante_semplice.h"

#include "pannello/stile.h"

#include <QPainter>

namespace velmora {

namespace {
constexpr int lati = 10, sopra = 4;
}

PulsanteSemplice::PulsanteSemplice(const std::string& testo, std::function<void()> azione, Tipo tipo,
                                   QWidget* parent)
    : QPushButton(QString::fromStdString(testo), parent), tipo_(tipo) {
    setFont(Stile::carattere(Stile::Testo::corpo));
    setFlat(true);
    // In a sheet, Return belongs to its prominent button alone.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (azione) connect(this, &QPushButton::clicked, this, [a = std::move(azione)] { a(); });
}

QSize PulsanteSemplice::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const int l = tipo_ == Tipo::link ? 2 : lati;
    return {l + fm.horizontalAdvance(text()) + l, sopra + fm.height() + sopra};
}

void PulsanteSemplice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (tipo_ == Tipo::semplice) {
        const double fondo = !isEnabled() ? 0.04 : isDown() ? 0.16 : underMouse() ? 0.11 : 0.07;
        p.setPen(Qt::NoPen);
        p.setBrush(Stile::primario().conOpacita(fondo).per(this));
        p.drawRoundedRect(r, 5, 5);
    }
    if (hasFocus()) {
        p.setPen(QPen(Stile::colore().conOpacita(0.7).per(this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    const Colore colore = !isEnabled()          ? Stile::terziario()
                          : tipo_ == Tipo::link ? Stile::colore()
                                                : Stile::primario();
    QColor c = colore.per(this);
    if (tipo_ == Tipo::link && isDown()) c = c.darker(130);
    p.setPen(c);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace velmora
