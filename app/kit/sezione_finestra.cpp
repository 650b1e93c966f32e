/*
 * Stacks a title above the caller's widget; adding them to the layout makes both children of the
 * section.
 */
#include "kit/sezione_finestra.h"

#include "kit/scritta.h"

#include <QVBoxLayout>

namespace velmora {

SezioneFinestra::SezioneFinestra(const std::string& titolo, QWidget* contenuto, Colore colore, QWidget* parent)
    : QWidget(parent), titolo_(new Scritta(titolo, 16, QFont::DemiBold, std::move(colore))), contenuto_(contenuto) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    // Aligned left, the title takes at most its hinted width instead of filling the row.
    l->addWidget(titolo_, 0, Qt::AlignLeft);
    l->addWidget(contenuto_);
}

} // namespace velmora
