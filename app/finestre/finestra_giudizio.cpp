#include "finestre/finestra_giudizio.h"

#include "finestre/giudizio_ai.h"
#include "pannello/con_simbolo.h"
#include "pannello/scritta.h"
#include "pannello/stile.h"

namespace velmora {

FinestraGiudizio::FinestraGiudizio(StatoApp&, std::shared_ptr<GiudizioAI> giudizio, QWidget* parent)
    : QWidget(parent), giudizio_(std::move(giudizio)) {
    auto* nome = new Scritta(giudizio_->titolo(), Stile::Testo::titolo2, QFont::DemiBold);
    nome->aCapo();
    auto* tipo = new Scritta(titolo(giudizio_->tipo()), Stile::Testo::intestazione, QFont::DemiBold, Stile::colore());
    auto* spiegazione = new Scritta(spiega(giudizio_->tipo()), Stile::Testo::corpo, QFont::Normal, Stile::secondario());
    spiegazione->aCapo();
    conSimbolo(this, {nome, tipo, spiegazione});
}

} // namespace velmora
