#include "finestre/finestra_limiti.h"

#include "base/percorsi.h"
#include "pannello/con_simbolo.h"
#include "pannello/scritta.h"
#include "pannello/stile.h"

namespace velmora {

FinestraLimiti::FinestraLimiti(std::string cartella, QWidget* parent) : QWidget(parent), cartella_(std::move(cartella)) {
    auto* nome = new Scritta(Percorso::nome(cartella_), Stile::Testo::titolo2, QFont::DemiBold);
    nome->aCapo();
    auto* percorso = new Scritta(cartella_, Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    percorso->aCapo();
    conSimbolo(this, {nome, percorso});
}

} // namespace velmora
