#pragma once
// Contrast measured on a view's picture, from the pixel values as WCAG computes it: a
// frame's line against what lies around it, a text's strokes against what it stands on.

#include "kit/scritta.h"
#include "kit/stile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QStyleOptionButton>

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
// 3:1, secondary texts 4.5:1 and tertiary ones 3:1. Returns how many were measured.
inline int controllaContrasti(const QWidget* vista, const QImage& img, const std::string& nome) {
    int misurati = 0;
    for (const QWidget* w : vista->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(vista)) continue;
        const QRect r = inFoto(vista, w);
        if (r.isEmpty() || !img.rect().contains(r.adjusted(-3, -3, 3, 3))) continue;
        const std::string cosa = nome + ": " + w->metaObject()->className() + " ";
        if (auto* c = qobject_cast<const QCheckBox*>(w)) {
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
            const bool secondario = s->colore() == Stile::secondario(), terziario = s->colore() == Stile::terziario();
            if (!secondario && !terziario) continue;
            EXPECT_GE(contrastoTesto(img, r), secondario ? 4.5 : 3) << cosa << s->text().toStdString();
            ++misurati;
        }
    }
    return misurati;
}

} // namespace velmora::prove
