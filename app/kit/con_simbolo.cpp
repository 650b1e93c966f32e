/*
 * Nests a column of views in a row beside the symbol; the views become children of the window once
 * the nested layouts join the one installed on it.
 */
#include "kit/con_simbolo.h"

#include "kit/simbolo_velmora.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

void conSimbolo(QWidget* finestra, const std::vector<QWidget*>& colonna) {
    auto* c = new QVBoxLayout;
    c->setSpacing(8);
    for (QWidget* v : colonna) c->addWidget(v);
    auto* testa = new QHBoxLayout;
    testa->setSpacing(12);
    testa->addWidget(new SimboloVelmora(34), 0, Qt::AlignTop);
    testa->addLayout(c, 1);
    auto* l = new QVBoxLayout(finestra);
    l->setContentsMargins(24, 24, 24, 24);
    l->addLayout(testa);
    l->addStretch();
}

} // namespace velmora
