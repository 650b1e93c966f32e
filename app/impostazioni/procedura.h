#pragma once
// The setup model that the setup wizard, its agent rows and the settings window share: the
// agents with the user's choice for each, connecting the chosen ones and disconnecting the
// others, the reference and its projects until they are registered, the first check of
// every project, and installing the Cursor agent's program. One instance for the life of
// the process, so a choice made in one window shows in the other.
//
// Its fields live on the main thread, each with its change signal sent on every
// assignment. The agents are read again and the first check runs on threads of our own;
// nothing is cancelled, and of two overlapping runs the last to finish decides. The choices
// are kept in memory only. Failures are reported through `messaggio`, never thrown.

#include "agenti/stato_ai.h"
#include "stato/sfondo.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The model's texts, in the interface language.
namespace TestiProcedura {
std::string sceltaRiferimento();
std::string sceltaProgetto();
// The failures of a connection, in the order they happened.
std::string nonCollegate(const std::vector<std::string>& descrizioni);
std::string nonSalvato(const std::string& errore);
std::string provaInCorso();
// `progetti` checked, `daControllare` things found in them; no project gives its own text.
std::string esitoProva(size_t progetti, size_t daControllare);
} // namespace TestiProcedura

class Procedura : public QObject {
    Q_OBJECT

  public:
    // What the model reaches outside itself: the application's own unless given (tests
    // give theirs).
    struct Servizi {
        // The folder picker; sceltaCartella() when absent.
        std::function<std::optional<std::string>(const std::string& messaggio)> sceltaCartella;
        // Refreshes the application state; StatoApp::shared().aggiorna() when absent.
        std::function<void()> aggiorna;
        // The four agents' state; StatoAI::tutte() when absent. Runs off the main thread.
        std::function<std::vector<InfoAI>()> leggiAI;
        // The hook program written into the agents' settings; StatoApp::programmaHook() when
        // absent.
        std::optional<std::string> programmaHook;
        // Where the Cursor agent's installer comes from.
        StatoAI::OpzioniInstalla installaCursor;
    };

    // The one instance, created on first use on the main thread and kept for the life of
    // the process.
    static Procedura& shared();

    explicit Procedura(Servizi servizi = {}, QObject* parent = nullptr);
    ~Procedura() override;

    // The wizard's step, 0 to 4.
    int64_t passo() const { return passo_; }
    void impostaPasso(int64_t passo);
    // Every agent's state from the last re-read, in the fixed agent order.
    const std::vector<InfoAI>& ai() const { return ai_; }
    // Agent id -> chosen to be connected. Never cleared.
    const std::map<std::string, bool>& scelte() const { return scelte_; }
    // The choice for the agent; `altrimenti` when it has none.
    bool scelta(const std::string& id, bool altrimenti = false) const;
    void impostaScelta(const std::string& id, bool scelta);
    // True while the agents are being read again.
    bool caricamento() const { return caricamento_; }
    // The failure of the last connection, save or installation.
    const std::optional<std::string>& messaggio() const { return messaggio_; }
    void impostaMessaggio(std::optional<std::string> messaggio);
    // The chosen reference folder, as the picker gave it.
    const std::optional<std::string>& riferimento() const { return riferimento_; }
    // The project folders chosen for it.
    const std::vector<std::string>& progetti() const { return progetti_; }
    // Removes every entry equal to `progetto`; the others keep their order.
    void togliProgetto(const std::string& progetto);
    // The last reference chosen has projects linked to it in Solvenna.
    bool trovatiInSolvenna() const { return trovatiInSolvenna_; }
    // The text of the first check.
    const std::optional<std::string>& esitoProva() const { return esitoProva_; }
    // True while the Cursor agent's program is being installed.
    bool cursorInInstallazione() const { return cursorInInstallazione_; }

    // Back to the first step with no message and no test result; the reference and its
    // projects from the first registered reference, when there is one; agents read again.
    void ricomincia();
    // Reads the agents again in the background; an agent seen for the first time is chosen
    // when it is installed.
    void rileggiAI();
    // Clears the message, connects the chosen, installed agents that are not connected yet
    // and disconnects the connected ones that are not chosen; then refreshes and reads the
    // agents again.
    void collegaScelte();
    // Asks for the reference; its projects become those linked to it in Solvenna.
    void scegliRiferimento();
    // Asks for one more project folder.
    void aggiungiProgetto();
    // Adds the folder unless it is there already: the same path, or one that leads to the
    // same folder through a link.
    void aggiungiProgetto(const std::string& cartella);
    // Registers the reference with exactly its projects and refreshes; false, with the
    // message set, when the registry cannot be written. True without writing anything when
    // no reference is chosen.
    bool salvaProgetti();
    // Checks every registered project in the background, without AI; `esitoProva` tells
    // how it went.
    void prova();
    // Downloads and runs the Cursor agent's installer; when it ends, the message tells a
    // failure and the agents are read again.
    void installaCursor();

  signals:
    void passoCambiato();
    void aiCambiato();
    void scelteCambiato();
    void caricamentoCambiato();
    void messaggioCambiato();
    void riferimentoCambiato();
    void progettiCambiato();
    void trovatiInSolvennaCambiato();
    void esitoProvaCambiato();
    void cursorInInstallazioneCambiato();

  private:
    Servizi s_;
    int64_t passo_ = 0;
    std::vector<InfoAI> ai_;
    std::map<std::string, bool> scelte_;
    bool caricamento_ = false;
    std::optional<std::string> messaggio_;
    std::optional<std::string> riferimento_;
    std::vector<std::string> progetti_;
    bool trovatiInSolvenna_ = false;
    std::optional<std::string> esitoProva_;
    bool cursorInInstallazione_ = false;
    // Last member: destroyed first, so running work ends before the fields go.
    Sfondo sfondo_;
};

} // namespace velmora
