#pragma once
// The lists of an agent's answer as the result screens show them: the first
// TestiGiudizio::vociMostrate items, then one line that counts the others.

#include "finestre/finestra_giudizio.h"
#include "kit/scritta.h"

#include <QBoxLayout>

#include <algorithm>
#include <vector>

namespace velmora {

// Adds each shown item through `voce` (which adds its views to `l` itself), then the line
// named "altre" when some are left out.
template <class Voce, class Fai> void elenca(QBoxLayout* l, const std::vector<Voce>& lista, const Fai& voce) {
    const size_t n = std::min(lista.size(), TestiGiudizio::vociMostrate);
    for (size_t i = 0; i < n; ++i) voce(lista[i]);
    if (lista.size() > n) {
        auto* altre = richiamo(TestiGiudizio::altre(lista.size() - n));
        altre->setObjectName(QStringLiteral("altre"));
        l->addWidget(altre);
    }
}

} // namespace velmora
