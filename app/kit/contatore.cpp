/*
 * Keeps a number and a highlight flag next to the two texts that show them. Changing the number
 * rewrites its text; changing the flag recolours both texts through tingi and repaints the box,
 * whose fill paintEvent picks from the same flag.
 */
#include "kit/contatore.h"

#include "kit/scritta.h"
#include "kit/stile.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

Contatore::Contatore(const std::string& titolo, int64_t valore, bool evidenzia, QWidget* parent)
    : QWidget(parent), valore_(valore), evidenzia_(evidenzia) {
    titolo_ = new Scritta(titolo, Stile::Testo::richiamo);
    numero_ = new Scritta(std::to_string(valore), Stile::Testo::titolo, QFont::Medium);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 10, 10, 10);
    l->setSpacing(2);
    l->addWidget(titolo_);
    l->addWidget(numero_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Needs both texts to exist, so it follows their creation.
    tingi();
}

void Contatore::impostaValore(int64_t valore) {
    valore_ = valore;
    numero_->impostaTesto(std::to_string(valore));
}

void Contatore::impostaEvidenzia(bool evidenzia) {
    evidenzia_ = evidenzia;
    tingi();
    // tingi reaches only the two texts; the box behind them changes colour only when this widget
    // is painted again.
    update();
}

void Contatore::tingi() {
    titolo_->impostaColore(evidenzia_ ? Stile::arancio() : Stile::secondario());
    numero_->impostaColore(evidenzia_ ? Stile::arancio() : Stile::primario());
}

void Contatore::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush((evidenzia_ ? Stile::arancio().conOpacita(0.12) : Stile::primario().conOpacita(0.05)).per(this));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace velmora
