#pragma once
// A column of views without margins, with a fixed space between them: the layout of most
// blocks of the windows.

#include <QVBoxLayout>

namespace velmora {

// Lays out `w` (which has no layout yet) as such a column.
inline QVBoxLayout* colonna(QWidget* w, int spazio) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spazio);
    return l;
}

} // namespace velmora
