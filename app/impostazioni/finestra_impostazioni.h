#pragma once
// The content of the settings window: every choice of the setup wizard, to change later,
// and the application's other settings, in nine sections: the agent that gives opinions,
// the agents connected to the end-of-work check, the references and their projects, the
// folders never to open, the maker's other tools, updates, opening at login, the guide and
// the wizard, uninstalling.
//
// The window writes no file of its own: every change goes through the services of the
// core, the application state and the setup model, which it shares with the wizard. What
// comes from stored settings (the preferred agent, the registry, the never-open list, the
// login item, the agents without the start entry) is read once, when the content is made,
// and read again only after this window's own actions; the cards, the installed agents
// and the setup model are followed live.

#include "base/info_riferimento.h"
#include "impostazioni/sezione_altri_tool.h"
#include "stato/scheda_progetto.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace velmora {

class Aggiornamenti;
class Procedura;
class Scritta;
class StatoApp;

namespace TestiImpostazioni {
std::string titoloAI();
std::string spiegaAI();
std::string notaAntigravity();
std::string titoloCollegate();
std::string applica();
std::string titoloRicollega();
// The relink box's text for the agents (hook ids) that lack the start entry.
std::string testoRicollega(const std::vector<std::string>& senzaInizio);
std::string ricollega();
std::string titoloRiferimenti();
std::string togli();
std::string nessunProgetto();
std::string mappa(bool haMappa);
std::string confronto();
std::string spiegaMappa(bool haMappa);
std::string aggiungiRiferimento();
std::string sceltaProgetto();
std::string titoloMaiAprire();
std::string spiegaMaiAprire();
std::string aggiungiCartella();
std::string sceltaMaiAprire();
std::string cartellaInesistente(const std::string& percorso);
std::string titoloAvvio();
std::string accensione();
std::string avvioFallito(const std::string& errore);
std::string aggiornamenti();
std::string guida();
std::string apriGuida();
std::string rifaiProcedura();
std::string disinstallare();
std::string spiegaDisinstalla();
std::string disinstalla();
} // namespace TestiImpostazioni

// What the sections show, as plain functions of their data.
namespace ModelloImpostazioni {
// The picker's items: (runner id, display name) of the installed agents, in the fixed order.
std::vector<std::pair<std::string, std::string>> voci(const std::map<std::string, std::string>& aiInstallate);
// The default when no agent is stored: the first item; "" when there is none.
std::string predefinita(const std::map<std::string, std::string>& aiInstallate);
// A reference's label: its approved map's name and the folder's name in brackets, or the
// folder's name alone.
std::string nomeRiferimento(const std::string& chiave, const std::map<std::string, InfoRiferimento>& riferimenti);
// The project folders of a reference, from the cards, in card order.
std::vector<std::string> derivati(const std::string& chiave, const std::vector<SchedaProgetto>& schede);
// Their names joined, or "no projects".
std::string progetti(const std::string& chiave, const std::vector<SchedaProgetto>& schede);
// The path with the home folder shown as "~".
std::string breve(const std::string& percorso, const std::string& casa);
} // namespace ModelloImpostazioni

class FinestraImpostazioni : public QWidget {
    Q_OBJECT

  public:
    struct Servizi {
        // The folder picker; sceltaCartella() when absent.
        std::function<std::optional<std::string>(const std::string& messaggio)> sceltaCartella;
        SezioneAltriTool::Servizi altriTool;
        // This program is the installed application: only then may the login switch turn
        // (any other copy shows the real state and says why). Avvio::possibile() when absent.
        std::optional<bool> installata;
    };

    // The setup model is the one the wizard uses unless given.
    FinestraImpostazioni(StatoApp& stato, Aggiornamenti& aggiornamenti, Procedura* procedura = nullptr,
                         Servizi servizi = {}, QWidget* parent = nullptr);

    StatoApp& stato() const { return stato_; }
    // Sets the minimum size for the screen as it is now; the kept window calls it each
    // time before it is fitted to the screen and shown again.
    void misuraMinima();

    // The window's own state.
    const std::string& aiPreferita() const { return aiPreferita_; }
    const std::vector<std::string>& maiAprire() const { return maiAprire_; }
    const std::map<std::string, InfoRiferimento>& riferimenti() const { return riferimenti_; }
    bool avvio() const { return avvio_; }
    const std::optional<std::string>& erroreAvvio() const { return erroreAvvio_; }
    const std::vector<std::string>& senzaInizio() const { return senzaInizio_; }
    const std::optional<std::string>& erroreRicollega() const { return erroreRicollega_; }
    const std::optional<std::string>& erroreMaiAprire() const { return erroreMaiAprire_; }

    // The actions, as the sections' controls run them.
    void scegliAI(const std::string& id);
    void ricollega();
    void togliRiferimento(const std::string& chiave);
    void chiediMappa(const std::string& chiave);
    void chiediConfronto(const std::string& chiave);
    void aggiungiRiferimento();
    void aggiungiMaiAprire();
    void togliMaiAprire(const std::string& percorso);
    void impostaAvvio(bool acceso);

    QComboBox* sceltaAI() const { return sceltaAI_; }
    QCheckBox* interruttoreAvvio() const { return casellaAvvio_; }
    SezioneAltriTool* altriTool() const { return altriTool_; }
    QWidget* contenuto() const { return contenuto_; }
    QPushButton* pulsanteGuida() const { return guida_; }
    QPushButton* pulsanteProcedura() const { return rifai_; }
    QPushButton* pulsanteDisinstalla() const { return disinstalla_; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    // A part of the content made again from the state, after the events now waiting, so
    // that a button may change what holds it from inside its own click; hidden while it
    // has nothing to show.
    class Parte;

    QWidget* sezioneAI();
    QWidget* collegate();
    QWidget* elencoRiferimenti();
    QWidget* elencoMaiAprire();
    void rifaiVoci();
    void apparsa();

    StatoApp& stato_;
    Procedura& procedura_;
    Servizi s_;
    std::string aiPreferita_;
    std::vector<std::string> maiAprire_;
    std::map<std::string, InfoRiferimento> riferimenti_;
    bool avvio_ = false;
    std::optional<std::string> erroreAvvio_;
    std::vector<std::string> senzaInizio_;
    std::optional<std::string> erroreRicollega_;
    std::optional<std::string> erroreMaiAprire_;

    QComboBox* sceltaAI_ = nullptr;
    QCheckBox* casellaAvvio_ = nullptr;
    Scritta* testoErroreAvvio_ = nullptr;
    SezioneAltriTool* altriTool_ = nullptr;
    Parte* collegate_ = nullptr;
    Parte* riferimentiParte_ = nullptr;
    Parte* maiAprireParte_ = nullptr;
    QWidget* contenuto_ = nullptr;
    QPushButton* guida_ = nullptr;
    QPushButton* rifai_ = nullptr;
    QPushButton* disinstalla_ = nullptr;
};

} // namespace velmora
