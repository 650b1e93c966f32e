#pragma once
// The panel's update row: while a version found in the background waits, a symbol, "Version
// … is available" and a button that opens the update window; nothing at all otherwise.

#include "kit/stile.h"

#include <QWidget>

class QPushButton;

namespace velmora {

class Aggiornamenti;
class Scritta;

class RigaAggiornamento : public QWidget {
    Q_OBJECT

  public:
    // `colore`: the symbol's and the background's (the panel gives the accent).
    explicit RigaAggiornamento(Colore colore, Aggiornamenti* aggiornamenti = nullptr, QWidget* parent = nullptr);

    Scritta* testo() const { return testo_; }
    QPushButton* pulsante() const { return installa_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void aggiorna();

    Aggiornamenti& aggiornamenti_;
    Colore colore_;
    Scritta* testo_;
    QPushButton* installa_;
};

} // namespace velmora
