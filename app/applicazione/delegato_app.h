#pragma once
// The application delegate: the start-up sequence, and every window of the application,
// opened on request and kept for the life of the process (a closed window is only hidden
// and comes back as the user left it). Also the user guide, the canon command and
// uninstalling. The program entry makes one and runs its start-up once the application
// object exists; from then on every view reaches it as AppDelegate::shared().

#include "finestre/giudizio_ai.h"
#include "kit/avviso.h"
#include "piattaforma/installazione.h"
#include "piattaforma/piattaforma.h"
#include "stato/app_delegate.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace velmora {

class Aggiornamenti;
class StatoApp;

// The program's arguments, its own path first.
std::vector<std::string> argomentiProgramma();

// The delegate's texts, in the interface language.
namespace TestiDelegato {
std::string titoloProgetto(const std::string& nome);
std::string titoloBenvenuto();
std::string titoloGiudizio(const std::string& titolo);
std::string titoloLimiti();
std::string titoloImpostazioni();
std::string sceltaLimiti();
std::string sceltaCanone();
std::string sceltaDocumenti();
// The end-of-work log's line for a repaired Codex entry.
std::string rigaCodex();
Avviso conferma();
Avviso nonScollegate(const std::string& errore);
// The result of the disconnection; `rimaste`: the ids still connected.
Avviso esito(const std::vector<std::string>& rimaste);
} // namespace TestiDelegato

class DelegatoApp : public QObject, public AppDelegate {
    Q_OBJECT

  public:
    // What the delegate reaches outside itself: the application's own unless given (tests
    // give theirs).
    struct Servizi {
        std::vector<std::string> argomenti = argomentiProgramma();
        std::string eseguibile = Piattaforma::eseguibile();
        // The installed application, not a copy run from a build tree.
        bool installata = Piattaforma::eInstallata(eseguibile);
        // What uninstalling may do with this copy's files, asked when it starts;
        // Piattaforma::rimozione of `eseguibile` when absent.
        std::function<Piattaforma::Rimozione()> rimozione;
        std::string casa = Piattaforma::casa();
        // StatoApp::shared() and Aggiornamenti::shared() when absent.
        StatoApp* stato = nullptr;
        Aggiornamenti* aggiornamenti = nullptr;
        std::function<std::optional<std::string>(const std::string& messaggio)> sceltaCartella;
        std::function<std::vector<std::string>(const std::string& cartella, const std::string& messaggio)>
            sceltaDocumenti;
        std::function<int(const Avviso&)> avviso;
        // Moves an item to the Trash; false when it could not.
        std::function<bool(const std::string&)> cestino;
        // Shows an item in the file manager.
        std::function<void(const std::string&)> rivela;
        // Opens a file with its default application.
        std::function<void(const std::string&)> apri;
        // Ends the application.
        std::function<void()> esci;
        // Ends the process at once with status 0, after a command-line run (the event loop
        // has not started yet, and threads of the run may still be at work).
        std::function<void()> termina;
    };

    DelegatoApp();
    explicit DelegatoApp(Servizi servizi);
    ~DelegatoApp() override;

    // Once, on the main thread, when the application object is there: becomes
    // AppDelegate::shared(), starts the update checks, checks opening at login, repairs the
    // Codex end-of-session entry (installed application only), refreshes, opens the project
    // named by "--apri" and, while setup is not complete, the setup wizard. A command-line
    // run replaces what follows its switch: the screenshot set right after becoming shared,
    // the zstd check and the takeover test run after the refresh; then the process ends.
    void applicationDidFinishLaunching();
    // When the application quits (the delegate hears it from the application object, or from
    // FineSuSegnale on SIGTERM, SIGINT and SIGHUP): every question to an agent still
    // running ends as its time-out would end it, and every program the application started
    // is ended before it exits, with all an agent's program started (two seconds at most for
    // those that ignore the request to terminate). Closing a window ends none.
    void applicationWillTerminate();

    void apriProgetto(const ProgettoVelmora& progetto) override;
    void apriBenvenuto() override;
    void apriGiudizio(std::shared_ptr<GiudizioAI> giudizio) override;
    void nuovoCanone() override;
    void nuoviLimiti() override;
    void apriImpostazioni() override;
    void apriGuida() override;
    void disinstalla() override;

    // The project that "--apri <name>" names: the first of Archivio::progetti() whose folder
    // name is the argument; an argument with a "/" may also give the folder's path. Absent
    // without the option, without a value after it, or without such a project.
    static std::optional<ProgettoVelmora> progettoDaAprire(const std::vector<std::string>& argomenti);

    // The command-line runs' switches; each looks at the first argument equal to its option.
    // The folder after "--istantanea"; absent when the option is missing or last.
    static std::optional<std::string> cartellaIstantanea(const std::vector<std::string>& argomenti);
    // "--prova-zstd" anywhere.
    static bool provaZstd(const std::vector<std::string>& argomenti);
    // The project, agent and folder after "--prova-presa"; absent with fewer than three.
    static std::optional<std::vector<std::string>> argomentiPresa(const std::vector<std::string>& argomenti);
    // True when the arguments ask for one of those runs, which need no display and end the
    // process.
    static bool modoRigaDiComando(const std::vector<std::string>& argomenti);

    // The windows kept, as they stand.
    QWidget* finestraProgetto(const std::string& id) const;
    QWidget* finestraBenvenuto() const { return finestraBenvenuto_.get(); }
    QWidget* finestraImpostazioni() const { return finestraImpostazioni_.get(); }
    // The last window opened for the request.
    QWidget* finestraGiudizio(const std::string& id) const;
    size_t numeroFinestreGiudizi() const { return finestreGiudizi_.size(); }
    std::vector<QWidget*> finestreLimiti() const;

  private:
    Servizi s_;
    StatoApp& stato_;
    Aggiornamenti& aggiornamenti_;
    std::map<std::string, std::unique_ptr<QWidget>> finestre_;
    std::unique_ptr<QWidget> finestraBenvenuto_;
    std::unique_ptr<QWidget> finestraImpostazioni_;
    // Every window ever opened for a request stays, also when one request gets two.
    std::multimap<std::string, std::unique_ptr<QWidget>> finestreGiudizi_;
    std::vector<std::unique_ptr<QWidget>> finestreLimiti_;
};

} // namespace velmora
