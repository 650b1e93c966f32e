#pragma once
// A symbol before a text that wraps onto as many lines as it needs, both in one colour:
// a notice, a warning, a line that is all in order.

#include "kit/stile.h"

#include <QWidget>

#include <string>

namespace velmora {

class Icona;
class Scritta;

class TestoConSimbolo : public QWidget {
    Q_OBJECT

  public:
    TestoConSimbolo(const std::string& simbolo, const std::string& testo, double punti = Stile::Testo::corpo,
                    Colore colore = Stile::primario(), QWidget* parent = nullptr);

    Scritta* testo() const { return testo_; }
    Icona* simbolo() const { return simbolo_; }

  private:
    Icona* simbolo_;
    Scritta* testo_;
};

} // namespace velmora
