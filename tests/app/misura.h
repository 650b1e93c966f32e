#pragma once
// Contrast measured on a view's picture, from the pixel values as WCAG computes it: a
// frame's line against what lies around it, a text's strokes against what it stands on.

#include "app/aiuto.h"
#include "kit/etichetta.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "kit/tastiera.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace velmora::prove {

// The colour most pixels of `zona` have: what a text or a frame stands on.
inline QColor prevalente(const QImage& img, const QRegion& zona) {
    std::map<QRgb, int> quanti;
    for (const QRect& r : zona.intersected(img.rect()))
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ++quanti[img.pixel(x, y) | 0xff000000];
    if (quanti.empty()) return {};
    return QColor::fromRgb(std::max_element(quanti.begin(), quanti.end(), [](auto& a, auto& b) {
                               return a.second < b.second;
                           })->first);
}

// The strongest contrast of a pixel of `zona` against `fondo`: a frame's line, a text's
// stems, where they cover whole pixels.
inline double piuForte(const QImage& img, const QRegion& zona, const QColor& fondo) {
    double massimo = 1;
    for (const QRect& r : zona.intersected(img.rect()))
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                massimo = std::max(massimo, Stile::contrasto(QColor::fromRgb(img.pixel(x, y)), fondo));
    return massimo;
}

// A frame drawn on the edge of `r` (its outer 2 pixels) against the 3 pixels around it.
inline double cornice(const QImage& img, const QRect& r) {
    const QRegion fuori = QRegion(r.adjusted(-3, -3, 3, 3)) - QRegion(r);
    const QRegion linea = QRegion(r) - QRegion(r.adjusted(2, 2, -2, -2));
    return piuForte(img, linea, prevalente(img, fuori));
}

// A text in `r` against what it stands on.
inline double contrastoTesto(const QImage& img, const QRect& r) { return piuForte(img, r, prevalente(img, r)); }

// Where `parte` lies in the picture of `vista` (drawn at ratio 1); empty when some scroll
// area or box around it cuts it, so that the picture does not show it whole.
inline QRect inFoto(const QWidget* vista, const QWidget* parte) {
    const QRect r(parte->mapTo(vista, QPoint()), parte->size());
    for (const QWidget* p = parte->parentWidget(); p && p != vista; p = p->parentWidget())
        if (!QRect(p->mapTo(vista, QPoint()), p->size()).contains(r)) return {};
    return r;
}

// A separator such as "›" carries no information, and its thin slanted strokes cover no
// pixel whole: only texts with letters or digits are measured.
inline bool conLettere(const QString& t) {
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Every frame and every secondary or tertiary text that `vista` shows, measured on its
// picture `img` (Istantanea::immagine at ratio 1): the frames of check boxes, bordered
// buttons, pickers and text fields and the dividers (the widgets named "divisore") at least
// 3:1, a scroll bar's handle 3:1 against its groove, secondary texts and tags 4.5:1,
// orange and green ones (the palette's fixed colours, on their own tints) 3:1, tertiary and
// disabled texts `terziario`:1 (3 by default; the kit's own themes hold them to 4.5, small
// as they are).
// Returns how many were measured.
inline int controllaContrasti(const QWidget* vista, const QImage& img, const std::string& nome,
                              double terziario = 3) {
    int misurati = 0;
    for (const QWidget* w : vista->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(vista)) continue;
        const QRect r = inFoto(vista, w);
        if (r.isEmpty() || !img.rect().contains(r.adjusted(-3, -3, 3, 3))) continue;
        const std::string cosa = nome + ": " + w->metaObject()->className() + " ";
        if (auto* b = qobject_cast<const QScrollBar*>(w)) {
            QStyleOptionSlider o;
            o.initFrom(b);
            o.orientation = b->orientation();
            o.minimum = b->minimum();
            o.maximum = b->maximum();
            o.sliderPosition = o.sliderValue = b->value();
            o.pageStep = b->pageStep();
            o.singleStep = b->singleStep();
            o.subControls = QStyle::SC_All;
            const QRect maniglia =
                b->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, b).translated(r.topLeft());
            const QColor solco = prevalente(img, QRegion(r) - QRegion(maniglia));
            EXPECT_GE(piuForte(img, maniglia, solco), 3) << cosa;
            ++misurati;
        } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
            QStyleOptionButton o;
            o.initFrom(c);
            const QRect casella = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, c);
            EXPECT_GE(cornice(img, casella.translated(r.topLeft())), 3) << cosa << c->text().toStdString();
            ++misurati;
        } else if (auto* b = qobject_cast<const QPushButton*>(w);
                   (b && b->metaObject() == &QPushButton::staticMetaObject && !b->isFlat()) ||
                   qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
                   w->objectName() == QLatin1String("divisore")) {
            EXPECT_GE(cornice(img, r), 3) << cosa << (b ? b->text().toStdString() : std::string());
            ++misurati;
        } else if (auto* s = qobject_cast<const Scritta*>(w); s && conLettere(s->text())) {
            // Orange texts are small ones too (a highlighted counter's title, a warning).
            // A disabled text reads as a tertiary one.
            const Colore& c = s->colore();
            double serve = 0;
            if (!s->isEnabled() || c == Stile::terziario()) serve = terziario;
            else if (c == Stile::secondario()) serve = 4.5;
            else if (c == Stile::arancio()) serve = 3;
            if (serve == 0) continue;
            EXPECT_GE(contrastoTesto(img, r), serve) << cosa << s->text().toStdString();
            ++misurati;
        } else if (auto* e = qobject_cast<const Etichetta*>(w)) {
            // A tag's text: a count, a state.
            const bool fisso = e->colore() == Stile::arancio() || e->colore() == Stile::verde();
            EXPECT_GE(contrastoTesto(img, r.adjusted(2, 2, -2, -2)), fisso ? 3 : 4.5)
                << cosa << e->testo().toStdString();
            ++misurati;
        }
    }
    return misurati;
}

// Where `w` stands on its window's page: its place in the window with every scroll area
// around it scrolled back to its start.
inline QPoint nellaPagina(const QWidget* w) {
    QPoint p = w->mapTo(w->window(), QPoint());
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget())
        if (auto* s = qobject_cast<const QAbstractScrollArea*>(a))
            p += QPoint(s->horizontalScrollBar()->value(), s->verticalScrollBar()->value());
    return p;
}

// A control as a failure names it.
inline std::string nomeControllo(const QWidget* w) {
    auto* b = qobject_cast<const QAbstractButton*>(w);
    return std::string(w->metaObject()->className()) + (b ? " " + b->text().toStdString() : std::string());
}

// The stops of Tab in `finestra` (shown, active), pressed from no focus until it comes
// round to the first one again. Each stop stands below the one before it on the page, or
// beside it on its right: Tab follows the page from top to bottom. No stop is a scroll
// area, which would show nothing.
inline std::vector<QWidget*> giroTab(QWidget* finestra) {
    std::vector<QWidget*> giro;
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    QWidget* dove = nullptr;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(dove ? dove : finestra, Qt::Key_Tab);
        dove = QApplication::focusWidget();
        if (!dove || (!giro.empty() && dove == giro.front())) break;
        giro.push_back(dove);
    }
    for (size_t i = 0; i < giro.size(); ++i) {
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(giro[i]), nullptr) << nomeControllo(giro[i]);
        if (i == 0) continue;
        const QWidget *a = giro[i - 1], *d = giro[i];
        const QPoint pa = nellaPagina(a), pd = nellaPagina(d);
        const bool sotto = pd.y() >= pa.y() + a->height() / 2;
        const bool accanto = pd.y() < pa.y() + a->height() && pa.y() < pd.y() + d->height() && pd.x() > pa.x();
        EXPECT_TRUE(sotto || accanto) << nomeControllo(a) << " -> " << nomeControllo(d);
    }
    return giro;
}

// How the keyboard's focus shows on every control that Tab reaches in `finestra` (shown,
// active): from no focus, Tab pressed once for each control, in the page's order; on each,
// the pixels of the control and the 3 around it that the focus changes by 3:1 or more
// (against the same picture with the focus taken away) must be at least as many as a
// 1-pixel ring around what the control shows has (its size, but no larger than its size
// hint: a check box stretched across a row shows only its box and text). Returns the
// controls measured.
inline int controllaFuoco(QWidget* finestra, const std::string& nome) {
    auto sbriga = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    sbriga();
    int misurati = 0;
    for (QWidget* atteso : Tastiera::ordine(finestra)) {
        premi(finestra, Qt::Key_Tab);
        sbriga();
        QWidget* c = QApplication::focusWidget();
        EXPECT_EQ(c, atteso) << nome;
        if (c != atteso) break;
        const QImage con = finestra->grab().toImage();
        c->clearFocus();
        sbriga();
        const QImage senza = finestra->grab().toImage();
        c->setFocus(Qt::TabFocusReason);
        const QRect r = QRect(c->mapTo(finestra, QPoint()), c->size()).adjusted(-3, -3, 3, 3).intersected(con.rect());
        int forti = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Stile::contrasto(con.pixelColor(x, y), senza.pixelColor(x, y)) >= 3) ++forti;
        const QSize mostra = c->size().boundedTo(c->sizeHint());
        EXPECT_GE(forti, 2 * (mostra.width() + mostra.height())) << nome << ": " << nomeControllo(c);
        ++misurati;
    }
    return misurati;
}

// `vista` (without a parent) shown as an active window `lato` large, with the keyboard of
// the application's windows, measured by controllaFuoco; hidden again afterwards.
inline int fuocoDaSola(QWidget* vista, QSize lato, const std::string& nome) {
    vista->resize(lato);
    EXPECT_TRUE(attivaConTastiera(vista)) << nome;
    const int n = controllaFuoco(vista, nome);
    vista->hide();
    return n;
}

// The themes the pictures are measured in: the kit's light and dark ones, and a desktop's
// own dark palette under Fusion wrapped as a style of another name (VELMORA_FOTO_TEMA
// "sistema-scuro"). The kit's themes hold tertiary texts to 4.5:1, a desktop's to 3:1.
struct Tema {
    const char* nome;
    double terziario;
};
inline constexpr Tema temi[] = {{"chiaro", 4.5}, {"scuro", 4.5}, {"sistema-scuro", 3}};

// Back to the look the tests start with: Qt's Fusion with its own palette, the kit's
// drawing over it (VELMORA_FOTO_TEMA already unset).
inline void temaIniziale() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    Stile::applicaTema();
}

} // namespace velmora::prove
