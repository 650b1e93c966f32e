#pragma once
// A lightly filled box with rounded corners; its owner lays out what it holds.

#include "kit/stile.h"

#include <QWidget>

namespace velmora {

class Riquadro : public QWidget {
    Q_OBJECT

  public:
    Riquadro(Colore fondo, double raggio, QWidget* parent = nullptr);

    const Colore& fondo() const { return fondo_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Colore fondo_;
    double raggio_;
};

} // namespace velmora
