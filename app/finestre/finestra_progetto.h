#pragma once
// The content of a project's window: everything the last check found for one project and
// the controls with which the user acts on it. The delegate keeps one per project for the
// life of the application, so the reasons typed here survive closing the window.
//
// It holds no copy of the card: every change of the shared state redraws it from the
// current card. Sections and rows are kept and brought up to date in place, so a refresh
// that ends while the user reads or types moves nothing and clears nothing.

#include "stato/scheda_progetto.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>

class QScrollArea;
class QVBoxLayout;

namespace velmora {

class PulsanteSemplice;
class Righe;
class Smistamento;
class Scritta;
class SezioneFinestra;
class StatoApp;
class TestoConSimbolo;
class VistaSmistamento;

class FinestraProgetto : public QWidget {
    Q_OBJECT

  public:
    FinestraProgetto(StatoApp& stato, std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }
    // File -> the reason typed in that file's field, for every field ever edited here.
    const std::map<std::string, std::string>& motivo() const { return motivo_; }
    QScrollArea* area() const { return area_; }
    // The triage whose sheet is open, and the sheet; nothing while no sheet is open.
    const std::shared_ptr<Smistamento>& smistamento() const { return smistamento_; }
    VistaSmistamento* foglio() const;

  private:
    void mostra();
    void mostraIntestazione(const SchedaProgetto& s);
    void mostraUltimo();
    void mostraAllarmi(const SchedaProgetto& s);
    void mostraProblemi(const SchedaProgetto& s);
    void mostraLimiti(const SchedaProgetto& s);
    void mostraMarchio(const SchedaProgetto& s);
    void mostraPersi(const SchedaProgetto& s);
    void mostraScelte(SezioneFinestra* sezione, Righe* righe, const std::vector<Scelta>& scelte);

    QWidget* faiContenuto();
    QWidget* faiProblemi();
    QWidget* faiPersi();
    SezioneFinestra* faiScelte(const std::string& nome, const std::string& spiega, Righe*& righe);
    QWidget* bloccoScelta(const Scelta& scelta);

    // The current card's project, for an action; absent when the card is gone.
    std::optional<ProgettoVelmora> progetto() const;
    std::optional<std::string> scritto(const std::string& file) const;
    void apriTrevalco();
    void chiediPresa();
    void smista();

    StatoApp& stato_;
    std::string id_;
    std::map<std::string, std::string> motivo_;
    std::shared_ptr<Smistamento> smistamento_;
    QPointer<VistaSmistamento> foglio_;

    Scritta* nonTrovato_;
    QScrollArea* area_;

    Scritta* nome_;
    Scritta* confrontato_;
    Scritta* nato_;
    TestoConSimbolo* tuttoInOrdine_;
    SezioneFinestra* ultimo_;
    Scritta* agente_;
    Righe* copia_; // the file-copy row, when the last session carries a copy state
    TestoConSimbolo* trevalco_;
    PulsanteSemplice* apriTrevalco_;
    SezioneFinestra* allarmi_;
    Righe* righeAllarmi_;
    SezioneFinestra* problemi_;
    QWidget* smista_;
    Righe* regole_;
    Righe* righeProblemi_;
    // The number-limits and brand sections, each made anew only when its data changes.
    Righe* limiti_;
    Righe* marchio_;
    SezioneFinestra* persi_;
    Righe* righePersi_;
    SezioneFinestra* volute_;
    Righe* righeVolute_;
    SezioneFinestra* daRivedere_;
    Righe* righeDaRivedere_;
};

} // namespace velmora
