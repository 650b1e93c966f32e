#pragma once
// The panel under the tray icon: the agents' connection state, the update row, three
// counters, one row per project card with the error banner below them (the only part that
// scrolls), and the commands. It reads everything from the application state and changes
// nothing itself but through the state's operations, the delegate's window openers and
// the update check.

#include "base/dati.h"
#include "stato/scheda_progetto.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace velmora {

class Aggiornamenti;
class AltezzaFissa;
class Contatore;
class ParteCheScorre;
class Pulsante;
class Scritta;
class SimboloVelmora;
class StatoApp;

// The panel's texts, in the interface language.
namespace TestiPannello {
// The header's title: whether some agent is connected.
std::string titolo(bool collegate);
// The line under it: the connected agents' names (a name's own spaces made no-break, so no
// name is split across lines), or the hint that nothing runs without one.
std::string riga(const std::vector<std::string>& nomiCollegate);
std::string progetti();
std::string daControllare();
std::string allarmi();
std::string controllaDiNuovo(bool inControllo);
std::string canone();
std::string limiti();
std::string impostazioni();
std::string guida();
std::string aggiornamenti();
std::string esci();
// Below the commands on a tall screen, and the quit command's hover help.
std::string testoUscita();
std::string intestazioneProgetti();
std::string aiutoProgetti();
std::string nessunProgetto();
// What keeps the data folder from being used, in place of the empty list or above the rows.
std::string problemaDati(const Base::ProblemaDati& problema);
std::string chiudiErrore();
// A card's subtitle: its failure, "checking…", or its reference with its state.
std::string sottotitolo(const SchedaProgetto& scheda, Tempo::Istante adesso = Tempo::adesso());
// The row's hover help: the project's name, " · " and the subtitle.
std::string aiutoRiga(const SchedaProgetto& scheda, Tempo::Istante adesso = Tempo::adesso());
} // namespace TestiPannello

// The greatest height of the scrolling part: none in a screenshot run without a test screen
// height; else what the usable height leaves under the fixed parts (`fisse`, 0 while they
// have not reported) and the panel's margins, at least 80.
double limitePannello(double fisse, double altezzaUtile, bool foto, bool prova);

// One project card as a row: its state mark, name, subtitle, count and a chevron; a click
// opens the project's window.
class RigaProgetto : public QAbstractButton {
    Q_OBJECT

  public:
    explicit RigaProgetto(const SchedaProgetto& scheda, QWidget* parent = nullptr);

    const SchedaProgetto& scheda() const { return scheda_; }
    // The state mark's symbol, the subtitle and the count as shown (empty without a badge).
    const std::string& simbolo() const { return simbolo_; }
    Scritta* sottotitolo() const { return sottotitolo_; }
    std::string conteggio() const;
    // Counts the subtitle's relative time again, from now.
    void aggiornaTempo();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    SchedaProgetto scheda_;
    std::string simbolo_;
    Scritta* sottotitolo_;
    QWidget* etichetta_ = nullptr;
};

// The projects' heading, what keeps the data folder from being used, and the empty-list
// text or one row per card.
class SezioneProgetti : public QWidget {
    Q_OBJECT

  public:
    explicit SezioneProgetti(StatoApp& stato, QWidget* parent = nullptr);

    std::vector<RigaProgetto*> righe() const;
    Scritta* vuota() const { return vuota_; }
    // The data folder's problem (hidden while there is none) and its text.
    QWidget* problema() const { return problema_; }
    Scritta* testoProblema() const { return testoProblema_; }
    // Every row's relative time counted again, from now.
    void aggiornaTempi();

  signals:
    // A row was pressed, before its project's window opens.
    void rigaScelta();

  private:
    void mostra();

    StatoApp& stato_;
    Scritta* vuota_;
    QWidget* problema_;
    Scritta* testoProblema_;
    QWidget* elenco_;
};

class MenuView : public QWidget {
    Q_OBJECT

  public:
    // `esci` ends the application (QCoreApplication::quit when not given).
    explicit MenuView(StatoApp& stato, Aggiornamenti& aggiornamenti, std::function<void()> esci = {},
                      QWidget* parent = nullptr);

    // The summed height of the fixed parts as last reported; 0 before the first report.
    double fisse() const { return fisse_; }
    ParteCheScorre* parteCheScorre() const { return scorre_; }
    SezioneProgetti* sezioneProgetti() const { return progetti_; }
    SimboloVelmora* simbolo() const { return simbolo_; }
    Scritta* titolo() const { return titolo_; }
    Scritta* riga() const { return riga_; }
    std::vector<Contatore*> contatori() const { return contatori_; }
    // The error banner (hidden while there is no error) and its text.
    QWidget* banner() const { return banner_; }
    Scritta* testoErrore() const { return testoErrore_; }
    QAbstractButton* chiudiErrore() const { return chiudiErrore_; }
    // The seven commands, in order.
    std::vector<Pulsante*> comandi() const { return comandi_; }
    Scritta* testoUscita() const { return uscita_; }

    // Sizes the scrolling part for the screen as it is now.
    void ricalcolaLimite();
    // The panel stands in an ordinary window (no tray): the window's title bar and margin
    // come off the usable height, as for every other window.
    void impostaInFinestra(bool inFinestra);
    // Counts the rows' relative times again every minute while the panel is shown.
    QTimer* orologio() const { return orologio_; }

  signals:
    // A row, or a command that opens another window or quits, was chosen, before its action
    // runs: the tray's popup closes on it, so that the windows and dialogs the action opens
    // are not covered or blocked by it. "Check again" keeps the panel open, to be watched.
    void sceltaFatta();

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    QWidget* faiIntestazione();
    QWidget* faiContatori();
    QWidget* faiErrore();
    QWidget* faiComandi();
    void aggiorna();
    // Wraps an action so that sceltaFatta goes out first.
    std::function<void()> dopoScelta(std::function<void()> azione);

    StatoApp& stato_;
    Aggiornamenti& aggiornamenti_;
    std::function<void()> esci_;
    double fisse_ = 0;
    bool inFinestra_ = false;
    QTimer* orologio_;
    AltezzaFissa* altezzaFissa_;
    SimboloVelmora* simbolo_;
    Scritta* titolo_;
    Scritta* riga_;
    std::vector<Contatore*> contatori_;
    SezioneProgetti* progetti_;
    QWidget* banner_;
    Scritta* testoErrore_;
    QAbstractButton* chiudiErrore_;
    ParteCheScorre* scorre_;
    std::vector<Pulsante*> comandi_;
    Scritta* uscita_;
};

} // namespace velmora
