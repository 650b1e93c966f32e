#pragma once
// The update machinery of our own, in place of an application-update framework: it keeps
// the automatic-check setting and the time of the last check in the preferences store,
// checks the maker's signed feed once a day while automatic checks are on, and runs the
// checks that the application asks for (on a thread of its own), showing its window for a
// check started by the user. It never downloads or runs a program.
//
// It never asks the user's permission for automatic checks (the application asks with its
// own question) and reminds gently: an update found by a scheduled check is shown in its
// window only when the delegate says so; otherwise the application's own reminders (the
// panel row, the dot on the icon) stand for it.

#include "aggiornamenti/feed_aggiornamenti.h"
#include "stato/sfondo.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class FinestraAggiornamento;

// What the application answers and learns, as the checks go. Every call comes on the main
// thread.
class DelegatoAggiornatore {
  public:
    virtual ~DelegatoAggiornatore() = default;
    // May a scheduled check show the update it found in the window? `inPrimoPiano`: one of
    // the application's windows is active.
    virtual bool mostraDaSolo(bool inPrimoPiano) = 0;
    // A check found a newer version (before it is shown, whether or not it will be).
    virtual void mostreraAggiornamento(const std::string& versione, bool dallUtente) = 0;
    // The window has shown the user the update found.
    virtual void attenzione() = 0;
    // The update's window closed: the session of that check is over.
    virtual void sessioneFinira() = 0;
};

class Aggiornatore : public QObject {
    Q_OBJECT

  public:
    // The preferences that belong to the machinery itself.
    static constexpr const char* chiaveAutomatico = "aggiornatore.automatico";
    static constexpr const char* chiaveUltimo = "aggiornatore.ultimoControllo"; // seconds since 1970
    static constexpr std::chrono::hours intervallo{24};

    // `apri` opens the download page; the default browser when not given.
    Aggiornatore(FeedAggiornamenti::Fonte fonte, DelegatoAggiornatore& delegato,
                 std::function<void(const std::string&)> apri = {}, QObject* parent = nullptr);
    ~Aggiornatore() override;

    // Automatic checks are on; off until someone turns them on.
    bool automatico() const;
    void impostaAutomatico(bool acceso);

    // A check on the machinery's own account: its result shows only as the delegate allows.
    void controllaInSfondo();
    // A check the user started, shown in the window from its start to its result.
    void controllaDallUtente();

    // When the next scheduled check is due; absent while automatic checks are off.
    std::optional<std::chrono::system_clock::time_point> prossimoControllo() const;
    // Checks started and not yet finished.
    size_t inCorso() const { return sfondo_.inCorso(); }
    // The window, once it has been needed.
    FinestraAggiornamento* finestra() const { return finestra_.get(); }

  private:
    void programma();
    void segnaControllo();
    void arrivato(FeedAggiornamenti::Esito esito, bool dallUtente, int sessione);
    void apriSessione();
    FinestraAggiornamento& apriFinestra();

    FeedAggiornamenti::Fonte fonte_;
    DelegatoAggiornatore& delegato_;
    std::function<void(const std::string&)> apri_;
    QTimer timer_;
    std::unique_ptr<FinestraAggiornamento> finestra_;
    // The session the window belongs to: 0 when none is open. Closing the window ends it,
    // and a check of an ended session shows nothing.
    int sessione_ = 0;
    int ultimaSessione_ = 0;
    // Last member: destroyed first, so running checks end before the fields go.
    Sfondo sfondo_;
};

} // namespace velmora
