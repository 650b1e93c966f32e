#pragma once
// The layouts of most blocks of the windows: a column or a row of views with a fixed space
// between them and, for a column, an optional margin on every edge.

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

// Lays out `w` (which has no layout yet) as such a column.
inline QVBoxLayout* colonna(QWidget* w, int spazio, int bordo = 0) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(bordo, bordo, bordo, bordo);
    l->setSpacing(spazio);
    return l;
}

// Lays out `w` (which has no layout yet) as a row without margins.
inline QHBoxLayout* fila(QWidget* w, int spazio) {
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spazio);
    return l;
}

} // namespace velmora
