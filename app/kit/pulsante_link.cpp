#include "kit/pulsante_link.h"

#include "kit/fuoco.h"
#include "kit/stile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

namespace velmora {

PulsanteLink::PulsanteLink(const std::string& testo, std::function<void()> azione, QWidget* parent)
    : QPushButton(QString::fromStdString(testo), parent) {
    setFlat(true);
    setFont(Stile::carattere(Stile::Testo::corpo));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The style's flat button keeps a frame's margins; a link has only its text, with room
    // around it for the focus ring.
    setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 2px 5px; background: transparent; outline: none; }"));
    if (azione) connect(this, &QPushButton::clicked, this, [a = std::move(azione)] { a(); });
    tingi();
}

void PulsanteLink::paintEvent(QPaintEvent* e) {
    QPushButton::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    anelloFuoco(p, this, 4);
}

void PulsanteLink::changeEvent(QEvent* e) {
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) tingi();
}

void PulsanteLink::tingi() {
    // Against the parent's palette, as Scritta does, so that setting it cannot loop.
    const QColor c = Stile::colore().per(parentWidget() ? parentWidget()->palette() : QGuiApplication::palette());
    if (palette().color(QPalette::ButtonText) == c) return;
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, c);
    setPalette(p);
}

} // namespace velmora
