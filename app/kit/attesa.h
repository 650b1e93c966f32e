#pragma once
// The small busy bar shown while work of unknown length runs (a count, an answer, a reading).

#include <QProgressBar>

namespace velmora {

// A bar without text that only says "busy", of this fixed size; 0 leaves that side to the layout.
inline QProgressBar* barraDiAttesa(int larghezza = 0, int altezza = 0) {
    auto* a = new QProgressBar;
    a->setRange(0, 0);
    a->setTextVisible(false);
    if (larghezza > 0) a->setFixedWidth(larghezza);
    if (altezza > 0) a->setFixedHeight(altezza);
    return a;
}

} // namespace velmora

