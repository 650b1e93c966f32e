#include "kit/scritta.h"

#include "kit/suggerimento.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

Scritta::Scritta(const std::string& testo, double punti, QFont::Weight peso, Colore colore, QWidget* parent)
    : QLabel(parent), colore_(std::move(colore)) {
    setTextFormat(Qt::PlainText);
    setText(QString::fromStdString(testo));
    setFont(Stile::carattere(punti, peso));
    tingi();
}

void Scritta::impostaTesto(const std::string& testo) {
    ancora_ = cursore_ = 0;
    setText(QString::fromStdString(testo));
}

void Scritta::impostaColore(Colore colore) {
    colore_ = std::move(colore);
    tingi();
}

Scritta* Scritta::aCapo() {
    minima_.reset();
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

QString Scritta::mostrato() const {
    if (!minima_) return text();
    return fontMetrics().elidedText(text(), dove_, contentsRect().width());
}

// A label's own word wrap never breaks inside a word, so one long token would make the
// text as wide as itself and push everything beside and below it past the window's edge.
// A wrapping plain text is therefore laid out here, with breaks inside a word where a word
// alone is longer than the line; rich text (fixed texts of ours) keeps the label's own.
bool Scritta::impagina() const { return wordWrap() && textFormat() == Qt::PlainText; }

qreal Scritta::disponi(QTextLayout& l, int larghezza, bool ancheNelleParole) const {
    QString t = text();
    // The layout knows only its own line separator; it keeps every position in place.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    l.setText(t);
    l.setFont(font());
    QTextOption o(alignment() & Qt::AlignHorizontal_Mask);
    o.setWrapMode(ancheNelleParole ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    o.setTextDirection(layoutDirection());
    l.setTextOption(o);
    const qreal interlinea = std::max<qreal>(0, QFontMetricsF(font()).leading());
    qreal y = 0;
    l.beginLayout();
    for (QTextLine r = l.createLine(); r.isValid(); r = l.createLine()) {
        r.setLineWidth(std::max(0, larghezza));
        // As the label spaces its lines.
        y += interlinea;
        r.setPosition(QPointF(0, y));
        y += r.height();
    }
    l.endLayout();
    return y;
}

int Scritta::heightForWidth(int larghezza) const {
    if (!impagina()) return QLabel::heightForWidth(larghezza);
    if (larghezza < 0) return sizeHint().height();
    const QMargins m = contentsMargins();
    const int w = larghezza - m.left() - m.right();
    if (w != larghezzaMisurata_ || text() != testoMisurato_) {
        QTextLayout l;
        altezzaMisurata_ = static_cast<int>(std::ceil(disponi(l, w)));
        larghezzaMisurata_ = w;
        testoMisurato_ = text();
    }
    return altezzaMisurata_ + m.top() + m.bottom();
}

QSize Scritta::sizeHint() const {
    if (!impagina()) return QLabel::sizeHint();
    // As a wrapping label asks: up to 80 average characters, narrower while that still
    // leaves a short block of lines.
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    auto usata = [this](int w) {
        QTextLayout l;
        const qreal h = disponi(l, w);
        qreal larga = 0;
        for (int i = 0; i < l.lineCount(); ++i) larga = std::max(larga, l.lineAt(i).naturalTextWidth());
        return QSizeF(larga, h);
    };
    int w = std::min(fm.averageCharWidth() * 80, maximumWidth());
    QSizeF s = usata(w);
    if (s.height() < 4 * fm.lineSpacing() && s.width() > w / 2.0) s = usata(w / 2);
    if (s.height() < 2 * fm.lineSpacing() && s.width() > w / 4.0) s = usata(w / 4);
    return QSize(static_cast<int>(std::ceil(s.width())) + m.left() + m.right(),
                 static_cast<int>(std::ceil(s.height())) + m.top() + m.bottom());
}

QSize Scritta::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    if (impagina()) {
        // The widest word, but never more than a few words' width: a longer one breaks.
        QTextLayout l;
        disponi(l, 0, false);
        qreal parola = 0;
        for (int i = 0; i < l.lineCount(); ++i) parola = std::max(parola, l.lineAt(i).naturalTextWidth());
        const int larga = std::min(static_cast<int>(std::ceil(parola)), fm.averageCharWidth() * 12);
        return {larga + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
    }
    if (!minima_) return QLabel::minimumSizeHint();
    const int intera = fm.horizontalAdvance(text());
    return {std::min(intera, std::max(*minima_, fm.horizontalAdvance(QStringLiteral("…")))) + m.left() + m.right(),
            fm.height() + m.top() + m.bottom()};
}

void Scritta::paintEvent(QPaintEvent* e) {
    if (impagina()) {
        QPainter p(this);
        const QRect r = contentsRect();
        QTextLayout l;
        const qreal alta = disponi(l, r.width());
        qreal y = r.top();
        if (alignment() & Qt::AlignBottom)
            y = r.bottom() + 1 - alta;
        else if (!(alignment() & Qt::AlignTop))
            y = r.top() + (r.height() - alta) / 2;
        QList<QTextLayout::FormatRange> scelta;
        // A text set anew by the label's own setter may be shorter than the selection.
        const int n = static_cast<int>(text().size());
        const int da = std::clamp(std::min(ancora_, cursore_), 0, n), a = std::clamp(std::max(ancora_, cursore_), 0, n);
        if (da < a) {
            QTextLayout::FormatRange f;
            f.start = da;
            f.length = a - da;
            f.format.setBackground(palette().brush(QPalette::Highlight));
            f.format.setForeground(palette().brush(QPalette::HighlightedText));
            scelta.append(f);
        }
        p.setPen(palette().color(foregroundRole()));
        l.draw(&p, QPointF(r.left(), std::max<qreal>(r.top(), y)), scelta);
        return;
    }
    if (!minima_) return QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mostrato());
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
        const QString s = suggerimento(text());
        if (suggerito_ != s) suggerito_ = s;
        if (toolTip() != suggerito_) setToolTip(suggerito_);
    } else if (!suggerito_.isNull()) {
        // Only the tool tip set here goes: one that its owner set stays.
        if (toolTip() == suggerito_) setToolTip({});
        suggerito_ = QString();
    }
}

// Selecting a wrapping text: the label's own selection follows its own line breaks, not
// these, so it is done here, over the lines as they are drawn.
bool Scritta::selezionabile() const { return impagina() && (textInteractionFlags() & Qt::TextSelectableByMouse); }

int Scritta::posizione(const QPointF& punto) const {
    const QRect r = contentsRect();
    QTextLayout l;
    disponi(l, r.width());
    if (l.lineCount() == 0) return 0;
    const QPointF p = punto - QPointF(r.topLeft());
    QTextLine riga = l.lineAt(l.lineCount() - 1);
    for (int i = 0; i < l.lineCount(); ++i)
        if (p.y() < l.lineAt(i).rect().bottom()) {
            riga = l.lineAt(i);
            break;
        }
    return riga.xToCursor(p.x());
}

QString Scritta::selezione() const {
    return text().mid(std::min(ancora_, cursore_), std::abs(cursore_ - ancora_));
}

void Scritta::copia(bool inSelezione) const {
    const QString s = selezione();
    if (s.isEmpty()) return;
    QClipboard* c = QGuiApplication::clipboard();
    if (!inSelezione)
        c->setText(s);
    else if (c->supportsSelection())
        c->setText(s, QClipboard::Selection);
}

void Scritta::mousePressEvent(QMouseEvent* e) {
    if (!selezionabile()) return QLabel::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return e->ignore();
    ancora_ = cursore_ = posizione(e->position());
    trascina_ = true;
    update();
}

void Scritta::mouseMoveEvent(QMouseEvent* e) {
    if (!selezionabile()) return QLabel::mouseMoveEvent(e);
    if (!trascina_) return e->ignore();
    cursore_ = posizione(e->position());
    update();
}

void Scritta::mouseReleaseEvent(QMouseEvent* e) {
    if (!selezionabile()) return QLabel::mouseReleaseEvent(e);
    if (!trascina_) return e->ignore();
    trascina_ = false;
    copia(true);
}

void Scritta::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!selezionabile()) return QLabel::mouseDoubleClickEvent(e);
    // The word under the pointer: letters, digits and what joins them in names and digests.
    const QString t = text();
    auto parola = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'); };
    int a = posizione(e->position()), b = a;
    while (a > 0 && parola(t[a - 1])) --a;
    while (b < t.size() && parola(t[b])) ++b;
    ancora_ = a;
    cursore_ = b;
    trascina_ = false;
    update();
    copia(true);
}

void Scritta::keyPressEvent(QKeyEvent* e) {
    if (!selezionabile()) return QLabel::keyPressEvent(e);
    if (e->matches(QKeySequence::Copy)) {
        copia();
    } else if (e->matches(QKeySequence::SelectAll)) {
        ancora_ = 0;
        cursore_ = static_cast<int>(text().size());
        update();
    } else {
        e->ignore();
    }
}

void Scritta::contextMenuEvent(QContextMenuEvent* e) {
    if (!selezionabile()) return QLabel::contextMenuEvent(e);
    // Qt's own words for these two, in the interface language like its other menus.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copiaAzione = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this,
                                           [this] { copia(); });
    copiaAzione->setShortcut(QKeySequence::Copy);
    copiaAzione->setEnabled(ancora_ != cursore_);
    QAction* tutto = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, [this] {
        ancora_ = 0;
        cursore_ = static_cast<int>(text().size());
        update();
    });
    tutto->setShortcut(QKeySequence::SelectAll);
    menu->popup(e->globalPos());
}

void Scritta::focusOutEvent(QFocusEvent* e) {
    QLabel::focusOutEvent(e);
    // As a label does: the selection goes, unless its own menu or another window took the focus.
    if (selezionabile() && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) {
        ancora_ = cursore_ = 0;
        update();
    }
}

void Scritta::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    // A new theme arrives as a palette change from the parent.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) tingi();
    if (e->type() == QEvent::FontChange) larghezzaMisurata_ = -1;
}

void Scritta::tingi() {
    // Against the parent's palette: a palette colour as colour must not be read back from
    // the text colour set here.
    const QPalette sotto = parentWidget() ? parentWidget()->palette() : QGuiApplication::palette();
    const QColor c = colore_.per(sotto);
    // Disabled, it reads as a tertiary text: a desktop's disabled text may be as faint as 2:1.
    const QColor spento = Stile::terziario().per(sotto);
    const QPalette& q = palette();
    // Setting them again would loop.
    if (q.color(QPalette::Active, QPalette::WindowText) == c && q.color(QPalette::Inactive, QPalette::WindowText) == c &&
        q.color(QPalette::Disabled, QPalette::WindowText) == spento)
        return;
    QPalette p = q;
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Disabled, QPalette::WindowText, spento);
    setPalette(p);
}

Scritta* richiamo(const std::string& testo, Colore colore) {
    return (new Scritta(testo, Stile::Testo::richiamo, QFont::Normal, std::move(colore)))->aCapo();
}

} // namespace velmora
