#pragma once
// The Updates section of the settings window: the daily-check switch, what a check sends
// (nothing personal) and a button to check now. The window gives it its frame and title.

#include "kit/stile.h"

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace velmora {

class Aggiornamenti;
class Scritta;

class SezioneAggiornamenti : public QWidget {
    Q_OBJECT

  public:
    // The switch starts from the checks' own setting as it is now. Its texts are set at
    // `punti`, the size of the window's own texts.
    explicit SezioneAggiornamenti(Aggiornamenti* aggiornamenti = nullptr, double punti = Stile::Testo::corpo,
                                  QWidget* parent = nullptr);

    bool automatico() const { return automatico_; }
    QCheckBox* interruttore() const { return interruttore_; }
    Scritta* spiegazione() const { return spiegazione_; }
    QPushButton* pulsante() const { return controlla_; }

  private:
    Aggiornamenti& aggiornamenti_;
    bool automatico_;
    QCheckBox* interruttore_;
    Scritta* spiegazione_;
    QPushButton* controlla_;
};

} // namespace velmora
