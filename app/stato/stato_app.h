#pragma once
// The application's one observable state: a card per project, the agents' connections,
// the installed agents' programs, the maker's other tools, each project's last agent
// session and the error line. Lives on the main thread; every field has its change signal,
// sent on every assignment (the installed agents' only on a real change). The views read it and change project data only through the
// operations below.
//
// A refresh publishes provisional cards at once, checks every project on a thread of its
// own and publishes the new cards when all are done. Refreshes are never cancelled and
// never wait for one another: of overlapping ones, the last to finish decides.

#include "agenti/ricordo.h"
#include "base/dati.h"
#include "marchio/record.h"
#include "riferimento/archivio.h"
#include "riferimento/decisioni.h"
#include "stato/scheda_progetto.h"
#include "stato/sfondo.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class StatoApp : public QObject {
    Q_OBJECT

  public:
    // What the background part of a refresh does for one project (SchedaProgetto::controlla).
    using Controllo = std::function<SchedaProgetto(const ProgettoVelmora&)>;

    // The one instance of the application, created on first use (on the main thread, with
    // the application object in place), kept for the life of the process.
    static StatoApp& shared();

    // A state of its own; its creation starts a refresh, as the shared one's does.
    explicit StatoApp(Controllo controllo = SchedaProgetto::controlla, QObject* parent = nullptr);
    ~StatoApp() override;

    const std::vector<SchedaProgetto>& schede() const { return schede_; }
    // From the start of a refresh until a refresh's background part has published.
    bool inControllo() const { return inControllo_; }
    // Agent id ("claude", "codex", "cursor", "antigravity") -> its settings carry our entries.
    const std::map<std::string, bool>& collegate() const { return collegate_; }
    // Runner id -> program path of the agents whose program was found; empty until the
    // first refresh ends. Its signal comes only when the map really changed.
    const std::map<std::string, std::string>& aiInstallate() const { return aiInstallate_; }
    // The error line of the panel's banner: set by a failed decision, cleared only by
    // the banner.
    const std::optional<std::string>& errore() const { return errore_; }
    // Tool id -> its installed application, for the maker's tools found installed.
    const std::map<std::string, std::string>& appTool() const { return appTool_; }
    // Display names of our linked sibling applications that are installed and switched on.
    const std::vector<std::string>& toolAccesi() const { return toolAccesi_; }
    // Project id -> its last agent session, for the projects that have one; read off the
    // main thread, published with a refresh's cards.
    const std::map<std::string, FineLavoro::UltimoLavoro>& ultimi() const { return ultimi_; }
    // What keeps the data folder from being used, as the last refresh found it.
    const std::optional<Base::ProblemaDati>& problemaDati() const { return problemaDati_; }

    void impostaErrore(std::optional<std::string> errore);

    int64_t totaleDaControllare() const;
    int64_t totaleAllarmi() const;
    // Display names of the connected agents, in the fixed agent order.
    std::vector<std::string> nomiCollegate() const;

    // The hook program that the agents' settings entries run.
    static std::string programmaHook();

    // Starts a refresh and returns at once.
    void aggiorna();
    // Re-reads the maker's other tools.
    void aggiornaTool();
    // A copy of the first card with this project id.
    std::optional<SchedaProgetto> scheda(const std::string& id) const;

    // The user's decisions. Those that write choices set the error line when the write
    // fails and refresh otherwise; rejecting a proposal edits the card and refreshes
    // nothing.
    void segna(const ProgettoVelmora& progetto, const std::string& file, bool daRivedere, const std::string& motivo);
    void segnaTutte(const ProgettoVelmora& progetto, const std::vector<Scelta>& scelte);
    void togli(const ProgettoVelmora& progetto, const std::string& file);
    void rifiutaProposta(const ProgettoVelmora& progetto, const std::string& file, const Decisione& decisione);
    void marchioAggiungi(const ProgettoVelmora& progetto, const VoceMarchio& voce);
    void marchioVoluto(const ProgettoVelmora& progetto, const VoceMarchio& voce);
    void marchioTuttiVoluti(const ProgettoVelmora& progetto, const std::vector<VoceMarchio>& voci);
    void confermaMarchio(const ProgettoVelmora& progetto, const Brand& marchio);
    // Shows the file in the file manager.
    void apriNelFinder(const std::string& percorso);

  signals:
    void schedeCambiato();
    void inControlloCambiato();
    void collegateCambiato();
    void aiInstallateCambiato();
    void erroreCambiato();
    void appToolCambiato();
    void toolAccesiCambiato();
    void ultimiCambiato();
    void problemaDatiCambiato();

  private:
    struct Esito {
        std::vector<SchedaProgetto> schede;
        std::map<std::string, std::string> programmi;
        std::map<std::string, FineLavoro::UltimoLavoro> ultimi;
    };

    void impostaSchede(std::vector<SchedaProgetto> schede);
    void impostaInControllo(bool valore);
    void pubblica(Esito esito);

    Controllo controllo_;
    std::vector<SchedaProgetto> schede_;
    bool inControllo_ = false;
    std::map<std::string, bool> collegate_;
    std::map<std::string, std::string> aiInstallate_;
    std::optional<std::string> errore_;
    std::map<std::string, std::string> appTool_;
    std::vector<std::string> toolAccesi_;
    std::map<std::string, FineLavoro::UltimoLavoro> ultimi_;
    std::optional<Base::ProblemaDati> problemaDati_;
    // Last member: destroyed first, so running refreshes end before the fields go.
    Sfondo sfondo_;
};

} // namespace velmora
