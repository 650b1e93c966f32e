#include "kit/testo_con_simbolo.h"

#include "kit/icona.h"
#include "kit/scritta.h"

#include <QHBoxLayout>

namespace velmora {

TestoConSimbolo::TestoConSimbolo(const std::string& simbolo, const std::string& testo, double punti,
                                 Colore colore, QWidget* parent)
    : QWidget(parent) {
    testo_ = new Scritta(testo, punti, QFont::Normal, colore);
    testo_->aCapo();
    // The symbol as tall as a line, beside the first one.
    const int lato = testo_->fontMetrics().height();
    simbolo_ = new Icona(simbolo, std::move(colore), lato);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(simbolo_, 0, Qt::AlignTop);
    l->addWidget(testo_, 1);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

} // namespace velmora
