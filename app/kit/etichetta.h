#pragma once
// A small tag: a short text in a colour inside a capsule outline of the same colour.

#include "kit/stile.h"

#include <QWidget>

#include <string>

namespace velmora {

class Etichetta : public QWidget {
    Q_OBJECT

  public:
    Etichetta(const std::string& testo, Colore colore, QWidget* parent = nullptr);

    void impostaTesto(const std::string& testo);
    QString testo() const { return testo_; }
    const Colore& colore() const { return colore_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString testo_;
    Colore colore_;
};

} // namespace velmora
