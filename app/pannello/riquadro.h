#pragma once
// A box with rounded corners, lightly filled, around a column of views.

#include "pannello/stile.h"

#include <QWidget>

class QVBoxLayout;

namespace velmora {

class Riquadro : public QWidget {
    Q_OBJECT

  public:
    // `margine` inside the box on every edge, `spazio` between the views of the column.
    Riquadro(Colore fondo, double raggio, int margine, int spazio, QWidget* parent = nullptr);

    QVBoxLayout* colonna() const { return colonna_; }
    const Colore& fondo() const { return fondo_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Colore fondo_;
    double raggio_;
    QVBoxLayout* colonna_;
};

} // namespace velmora
