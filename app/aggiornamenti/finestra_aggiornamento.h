#pragma once
// The update checks' own small window: the check the user started (checking, up to date,
// or why it failed), and a new version with its notes and the way to its download page.
// It never downloads or runs anything: the page opens in the default browser.

#include "aggiornamenti/feed_aggiornamenti.h"

#include <QWidget>

#include <functional>
#include <string>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velmora {

class Scritta;

// What the window shows.
struct VistaAggiornamento {
    enum class Fase { controllo, aggiornato, nuova, errore };
    Fase fase = Fase::controllo;
    std::string versione = FeedAggiornamenti::versioneAttuale(); // this program's
    FeedAggiornamenti::Esito esito;                              // of the finished check
};

namespace TestiAggiornamento {
std::string finestra();
std::string titolo(const VistaAggiornamento& v);
std::string testo(const VistaAggiornamento& v);
} // namespace TestiAggiornamento

class FinestraAggiornamento : public QWidget {
    Q_OBJECT

  public:
    // `apri` opens an address in the default browser.
    explicit FinestraAggiornamento(std::function<void(const std::string&)> apri, QWidget* parent = nullptr);

    // Shows `vista` (the window itself is shown by the caller).
    void imposta(const VistaAggiornamento& vista);
    const VistaAggiornamento& vista() const { return vista_; }

    // Its buttons, left to right as they stand.
    std::vector<QPushButton*> pulsanti() const;

  signals:
    // Closed in any way: a button, the window's own close, the keyboard.
    void chiusa();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    VistaAggiornamento vista_;
    std::function<void(const std::string&)> apri_;
    Scritta* titolo_;
    Scritta* testo_;
    Scritta* titoloNote_;
    QPlainTextEdit* note_;
    QProgressBar* attesa_;
    QPushButton* chiudi_;
    QPushButton* scarica_;
};

} // namespace velmora
