#pragma once
// A titled section of a window: the title in 16-point semibold, then the content below it.

#include "kit/stile.h"

#include <QWidget>

#include <string>

namespace velmora {

class Scritta;

class SezioneFinestra : public QWidget {
    Q_OBJECT

  public:
    // Takes `contenuto` as its child.
    SezioneFinestra(const std::string& titolo, QWidget* contenuto, Colore colore = Stile::primario(),
                    QWidget* parent = nullptr);

    Scritta* titolo() const { return titolo_; }
    QWidget* contenuto() const { return contenuto_; }

  private:
    Scritta* titolo_;
    QWidget* contenuto_;
};

} // namespace velmora
