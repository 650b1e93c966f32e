#include "pannello/scritta_ridotta.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace velmora {

ScrittaRidotta::ScrittaRidotta(const std::string& testo, double punti, QFont::Weight peso, Colore colore,
                               QWidget* parent)
    : Scritta(testo, punti, peso, std::move(colore), parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScrittaRidotta::impostaTesto(const std::string& testo) {
    Scritta::impostaTesto(testo);
    suggerisci();
}

QString ScrittaRidotta::mostrato() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ScrittaRidotta::minimumSizeHint() const {
    // Room for a few characters around the ellipsis, never more than the whole text.
    const QSize intera = sizeHint();
    return {std::min(intera.width(), fontMetrics().horizontalAdvance(QStringLiteral("abc…xyz"))),
            intera.height()};
}

void ScrittaRidotta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mostrato());
    suggerisci();
}

void ScrittaRidotta::resizeEvent(QResizeEvent* e) {
    Scritta::resizeEvent(e);
    suggerisci();
}

bool ScrittaRidotta::event(QEvent* e) {
    // A new text or font changes what fits.
    const bool r = Scritta::event(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::Polish || e->type() == QEvent::Show)
        suggerisci();
    return r;
}

void ScrittaRidotta::suggerisci() {
    const QString s = ridotta() ? text() : QString();
    if (toolTip() != s) setToolTip(s);
}

} // namespace velmora
