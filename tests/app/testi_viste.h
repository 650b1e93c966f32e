#pragma once
// Reading a view as the user sees it: the texts it shows, and a button by its text.

#include "kit/etichetta.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::prove {

// Every text shown inside `w` (labels, tags, buttons), in creation order.
inline std::vector<std::string> testi(const QWidget* w) {
    std::vector<std::string> r;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w)) continue;
        if (auto* l = qobject_cast<const QLabel*>(c))
            r.push_back(l->text().toStdString());
        else if (auto* e = qobject_cast<const Etichetta*>(c))
            r.push_back(e->testo().toStdString());
        else if (auto* b = qobject_cast<const QAbstractButton*>(c))
            r.push_back(b->text().toStdString());
    }
    return r;
}

// Some text shown inside `w` reads exactly `testo`.
inline bool mostra(const QWidget* w, const std::string& testo) {
    const auto t = testi(w);
    return std::find(t.begin(), t.end(), testo) != t.end();
}

// `w`'s tool tip as the user reads it: Qt draws a tool tip that looks like markup as rich
// text.
inline std::string suggerito(const QWidget* w) {
    const QString t = w->toolTip();
    if (!Qt::mightBeRichText(t)) return t.toStdString();
    QTextDocument d;
    d.setHtml(t);
    return d.toPlainText().toStdString();
}

// The shown button inside `w` with this text; nullptr when there is none.
inline QAbstractButton* pulsante(const QWidget* w, const std::string& testo) {
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->text().toStdString() == testo && b->isVisibleTo(w)) return b;
    return nullptr;
}

} // namespace velmora::prove
