#include "impostazioni/benvenuto_view.h"

#include "base/lingua.h"
#include "pannello/con_simbolo.h"
#include "pannello/scritta.h"
#include "pannello/stile.h"

namespace velmora {

BenvenutoView::BenvenutoView(Procedura& p, std::function<void()> chiudi, QWidget* parent)
    : QWidget(parent), procedura_(p), chiudi_(std::move(chiudi)) {
    auto* titolo = new Scritta(L("Benvenuto in Velmora", "Welcome to Velmora"), Stile::Testo::titolo, QFont::DemiBold);
    titolo->aCapo();
    conSimbolo(this, {titolo});
}

} // namespace velmora
