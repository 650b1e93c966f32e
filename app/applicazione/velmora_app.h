#pragma once
// The application as a whole: the delegate, the tray icon with its label, and the panel it
// opens, as a popup under the icon or, where there is no tray, as an ordinary window
// shown at every start. Also the program entry's body: the display check, the one running
// instance, and the start-up.

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSystemTrayIcon;
class QTimer;

namespace velmora {

class Aggiornamenti;
class DelegatoApp;
class MenuView;
class StatoApp;

// The panel's host: a frameless popup that closes when it loses the focus, or an ordinary
// window titled "Velmora". Its height follows the panel's, within the screen's usable
// height (less a window's title bar and margin for the window). The window stands in for
// the tray's icon, so closing it ends the application as the panel's quit command does
// (`esci`, QCoreApplication::quit when not given).
class FinestraPannello : public QWidget {
    Q_OBJECT

  public:
    FinestraPannello(StatoApp& stato, Aggiornamenti& aggiornamenti, bool popup, std::function<void()> esci = {});

    MenuView* pannello() const { return pannello_; }
    bool popup() const { return popup_; }
    // Shows the popup next to the tray icon's rectangle (an empty one: at the top right of
    // the screen under the pointer), or brings the window to the front.
    void apri(const QRect& icona = {});
    // The popup closed this instant (by the very click that would open it again).
    bool appenaChiusa() const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void posiziona();
    // Moves the window up or down so that it lies on its screen's usable area.
    void tieniSulloSchermo();

    std::function<void()> esci_;
    MenuView* pannello_;
    bool popup_;
    QRect icona_;
    QElapsedTimer chiusa_;
};

class VelmoraApp : public QObject {
    Q_OBJECT

  public:
    // Whether the desktop has a tray now; QSystemTrayIcon::isSystemTrayAvailable() unless
    // given (tests give theirs).
    using VassoioDisponibile = std::function<bool()>;

    // Makes the tray icon when the desktop has a tray, and the panel. Without a tray the
    // panel is a window, and whether a tray has come (a desktop's panel that starts after
    // Velmora at login) is asked again every 2 seconds, after two minutes every 30: then the
    // icon goes into it and the panel becomes its popup. While in a tray, whether it is
    // still there is asked every 2 seconds: when it has gone, the panel becomes the window
    // again, shown, as at a start without a tray. `esci` ends the application (the panel's
    // quit command, closing its window); QCoreApplication::quit when not given.
    VelmoraApp(DelegatoApp& delegato, StatoApp& stato, Aggiornamenti& aggiornamenti,
               VassoioDisponibile vassoioDisponibile = {}, std::function<void()> esci = {});
    ~VelmoraApp() override;

    // Shows the panel as the window it is where there is no tray; then the delegate's
    // start-up.
    void avvia();
    // A later start's arguments: the panel comes up, and "--apri" opens that project.
    void altraPartenza(const std::vector<std::string>& argomenti);

    FinestraPannello* finestra() const { return finestra_.get(); }
    QSystemTrayIcon* vassoio() const { return vassoio_; }

  protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

  private:
    void aggiornaIcona();
    // The icon into the tray, the panel into a popup under it.
    void mettiNelVassoio();
    // The icon gone with its tray: the panel into a window, shown.
    void togliDalVassoio();
    void guardaVassoio();

    DelegatoApp& delegato_;
    StatoApp& stato_;
    Aggiornamenti& aggiornamenti_;
    VassoioDisponibile vassoioDisponibile_;
    std::function<void()> esci_;
    QSystemTrayIcon* vassoio_ = nullptr;
    QTimer* guardiaVassoio_ = nullptr;
    int ricerche_ = 0; // times a tray was looked for in vain
    std::unique_ptr<FinestraPannello> finestra_;
};

// The texts the program prints when it does not start.
std::string testoSenzaSchermo();
// The display named (either value may be empty) cannot be opened.
std::string testoSchermoIrraggiungibile(const std::string& display, const std::string& wayland);
std::string testoNonRisponde();

// The program entry's body: returns the exit status.
int programma(int argc, char** argv);

} // namespace velmora
