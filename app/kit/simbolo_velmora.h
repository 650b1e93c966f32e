#pragma once
// The application's symbol as a view: a square of side `lato` in one colour.

#include "kit/stile.h"

#include <QWidget>

namespace velmora {

class SimboloVelmora : public QWidget {
    Q_OBJECT

  public:
    explicit SimboloVelmora(double lato, Colore colore = Stile::colore(), QWidget* parent = nullptr);

    void impostaColore(Colore colore);
    const Colore& colore() const { return colore_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double lato_;
    Colore colore_;
};

} // namespace velmora
