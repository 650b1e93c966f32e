#pragma once
// The triage sheet, shown over a project window: the user follows one triage request from
// the choice of the agent to its sorted answer, and marks all the customisations the agent
// found as intended in one go. It reads and writes no file: it changes the request (its
// agent, asking) and hands the proposed choices to the shared state.
//
// It keeps no state of its own: it draws the screen of the request's phase and follows it.
// Closing it stops nothing; the request goes on without it.

#include <QDialog>

#include <memory>

class QComboBox;
class QVBoxLayout;

namespace velmora {

class PulsantePrincipale;
class Smistamento;
class StatoApp;

class VistaSmistamento : public QDialog {
    Q_OBJECT

  public:
    VistaSmistamento(StatoApp& stato, std::shared_ptr<Smistamento> smistamento, QWidget* parent = nullptr);

    const std::shared_ptr<Smistamento>& smistamento() const { return smistamento_; }
    // The screen now shown.
    QWidget* schermo() const { return schermo_; }

  private:
    void mostra();
    void mostraAi();
    QWidget* prima();
    QWidget* inCorso();
    QWidget* errore();
    QWidget* risultato();

    StatoApp& stato_;
    std::shared_ptr<Smistamento> smistamento_;
    QVBoxLayout* colonna_;
    QWidget* schermo_ = nullptr;
    // Of the ready screen, brought up to date when the agent changes.
    QComboBox* scelta_ = nullptr;
    PulsantePrincipale* chiedi_ = nullptr;
};

} // namespace velmora
