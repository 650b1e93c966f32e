#pragma once
// The application's side of the update checks: the one object that starts the update
// machinery once at launch, asks the user once whether to check automatically, holds that
// switch, starts a check on request, answers the machinery as its delegate, and publishes
// the version that a check not started by the user has found, so that the panel's row and
// the dot on the tray icon can show it.

#include "aggiornamenti/aggiornatore.h"
#include "aggiornamenti/feed_aggiornamenti.h"

#include <QColor>
#include <QIcon>
#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace velmora {

class Aggiornamenti : public QObject, private DelegatoAggiornatore {
    Q_OBJECT

  public:
    // The user-defaults key recording that the consent question has been answered.
    static constexpr const char* chiaveDomanda = "aggiornamentiDomandaFatta";
    // The variable that schedules a test check that many seconds after the start.
    static constexpr const char* variabileProva = "TANVIKS_PROVA_AGGIORNAMENTO";

    // The one instance, created on first use on the main thread and kept for the life of
    // the process.
    static Aggiornamenti& shared();

    // An object of its own with its feed (tests); `apri` as Aggiornatore takes it.
    explicit Aggiornamenti(FeedAggiornamenti::Fonte fonte = {}, std::function<void(const std::string&)> apri = {},
                           QObject* parent = nullptr);
    ~Aggiornamenti() override;

    // The version that a check not started by the user found; absent when none is pending.
    const std::optional<std::string>& versioneDisponibile() const { return versioneDisponibile_; }
    // The update machinery, from avvia() on.
    Aggiornatore* controller() const { return controller_.get(); }

    // Once per process, on the main thread: starts the machinery, schedules the test check
    // and, when setup is complete and the question is still open, the consent question 2
    // seconds later. A second call does nothing.
    void avvia(bool configurazioneFatta);

    // The machinery's automatic-check switch; false before avvia().
    bool controlloAutomatico() const;
    // Sets the switch (when the machinery exists), records the question as answered, and
    // writes the change to the system log.
    void impostaControlloAutomatico(bool acceso);
    // Brings the application to the front and starts a check shown in the update window.
    void controllaOra();
    bool domandaFatta() const;
    // The consent question is scheduled and not yet asked.
    bool domandaProgrammata() const { return domandaProgrammata_; }

    // The consent question, as an application-modal alert; its answer sets the switch.
    void chiediConsenso();

    // The icon with a dot of `colore` in its top-right corner, separated from the icon by a
    // transparent ring; a template icon comes out in the label colour. Never a template.
    static QIcon iconaConPuntino(const QIcon& icona, const QColor& colore);

    // The value of the test variable as seconds: a decimal number above 0, else absent.
    static std::optional<double> secondiProva(const char* valore);

    // The texts of the consent question and of the two views.
    static std::string messaggioDomanda();
    static std::string spiegazioneDomanda();
    static std::string pulsanteSi();
    static std::string pulsanteNo();
    static std::string voceSezione();
    static std::string spiegazioneSezione();
    static std::string pulsanteSezione();
    static std::string testoRiga(const std::string& versione);
    static std::string pulsanteRiga();

  signals:
    void versioneDisponibileCambiato();

  private:
    bool mostraDaSolo(bool inPrimoPiano) override;
    void mostreraAggiornamento(const std::string& versione, bool dallUtente) override;
    void attenzione() override;
    void sessioneFinira() override;
    // Posted to the main thread, as the delegate's news may come from anywhere.
    void pubblica(std::optional<std::string> versione);

    FeedAggiornamenti::Fonte fonte_;
    std::function<void(const std::string&)> apri_;
    std::optional<std::string> versioneDisponibile_;
    std::unique_ptr<Aggiornatore> controller_;
    bool domandaProgrammata_ = false;
};

} // namespace velmora
