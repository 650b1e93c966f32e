#include "pannello/scritta.h"

#include "pannello/suggerimento.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace velmora {

Scritta::Scritta(const std::string& testo, double punti, QFont::Weight peso, Colore colore, QWidget* parent)
    : QLabel(parent), colore_(std::move(colore)) {
    setTextFormat(Qt::PlainText);
    setText(QString::fromStdString(testo));
    setFont(Stile::carattere(punti, peso));
    tingi();
}

void Scritta::impostaTesto(const std::string& testo) { setText(QString::fromStdString(testo)); }

void Scritta::impostaColore(Colore colore) {
    colore_ = std::move(colore);
    tingi();
}

Scritta* Scritta::aCapo() {
    setWordWrap(true);
    // Its height follows its width: without the flag a layout would take the height the
    // text needs at some narrow width, and the text would float in it.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    return this;
}

Scritta* Scritta::taglia(int minima, Qt::TextElideMode dove) {
    setWordWrap(false);
    minima_ = std::max(0, minima);
    dove_ = dove;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
    return this;
}

bool Scritta::tagliata() const {
    return minima_ && fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize Scritta::minimumSizeHint() const {
    if (!minima_) return QLabel::minimumSizeHint();
    const QFontMetrics fm = fontMetrics();
    const int intera = fm.horizontalAdvance(text());
    const QMargins m = contentsMargins();
    return {std::min(intera, std::max(*minima_, fm.horizontalAdvance(QStringLiteral("…")))) + m.left() + m.right(),
            fm.height() + m.top() + m.bottom()};
}

void Scritta::paintEvent(QPaintEvent* e) {
    if (!minima_) return QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const QRect r = contentsRect();
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text(), dove_, r.width()));
    // A new text arrives without an event of its own; it is drawn, though.
    suggerisci();
}

void Scritta::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    suggerisci();
}

void Scritta::suggerisci() {
    if (!minima_) return;
    if (tagliata()) {
        suggerito_ = suggerimento(text());
        if (toolTip() != suggerito_) setToolTip(suggerito_);
    } else if (!suggerito_.isNull()) {
        // Only the tool tip set here goes: one that its owner set stays.
        if (toolTip() == suggerito_) setToolTip({});
        suggerito_ = QString();
    }
}

void Scritta::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    // A new theme arrives as a palette change from the parent.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) tingi();
}

void Scritta::tingi() {
    // Against the parent's palette: a palette colour as colour must not be read back from
    // the text colour set here.
    const QColor c = colore_.per(parentWidget() ? parentWidget()->palette() : QGuiApplication::palette());
    if (palette().color(QPalette::WindowText) == c) return; // setting it again would loop
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

Scritta* richiamo(const std::string& testo, Colore colore) {
    return (new Scritta(testo, Stile::Testo::richiamo, QFont::Normal, std::move(colore)))->aCapo();
}

} // namespace velmora
