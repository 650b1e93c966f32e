#include "applicazione/velmora_app.h"

#include "aggiornamenti/aggiornamenti.h"
#include "applicazione/delegato_app.h"
#include "applicazione/fine_su_segnale.h"
#include "applicazione/guardia_schermo.h"
#include "applicazione/istanza_unica.h"
#include "applicazione/traduzioni_qt.h"
#include "base/lingua.h"
#include "base/orfani.h"
#include "kit/simbolo.h"
#include "kit/stile.h"
#include "kit/tastiera.h"
#include "pannello/icona_barra.h"
#include "pannello/menu_view.h"
#include "stato/stato_app.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

// Between the panel and the icon, or the screen's edge.
constexpr int distacco = 6;

// The rectangle of the screen where the panel may lie: the one holding `punto`, else the
// primary one.
QRect areaUtile(const QPoint& punto) {
    QScreen* s = QGuiApplication::screenAt(punto);
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

FinestraPannello::FinestraPannello(StatoApp& stato, Aggiornamenti& aggiornamenti, bool popup,
                                   std::function<void()> esci)
    : QWidget(nullptr, popup ? Qt::Popup | Qt::FramelessWindowHint : Qt::Window), esci_(std::move(esci)),
      popup_(popup) {
    if (!esci_) esci_ = [] { QCoreApplication::quit(); };
    setWindowTitle(QStringLiteral("Velmora"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The keys do not close the window that stands in for the tray, the way back to the
    // panel; the popup closes on Escape, as popups do.
    Tastiera::governa(this, false);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The window is as large as the panel, and follows it as cards come and go.
    l->setSizeConstraint(QLayout::SetFixedSize);
    pannello_ = new MenuView(stato, aggiornamenti, esci_);
    pannello_->impostaInFinestra(!popup);
    l->addWidget(pannello_);
    // The popup makes way for what the command opens (a window, a picker, an alert).
    connect(pannello_, &MenuView::sceltaFatta, this, [this] {
        if (popup_) hide();
    });
}

void FinestraPannello::apri(const QRect& icona) {
    // Each opening starts at the top, so that the same keys do the same thing every time.
    if (!isVisible()) Tastiera::inCima(this);
    if (popup_) {
        icona_ = icona;
        show();
        posiziona();
    } else {
        if (!isVisible() && !testAttribute(Qt::WA_Moved)) {
            adjustSize();
            QRect r(QPoint(), size());
            r.moveCenter(areaUtile(QCursor::pos()).center());
            move(r.topLeft());
        }
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    raise();
    activateWindow();
}

bool FinestraPannello::appenaChiusa() const { return chiusa_.isValid() && chiusa_.elapsed() < 300; }

void FinestraPannello::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // The window is there only while no tray shows the icon: closed, it would leave Velmora
    // running with nothing on screen.
    if (!popup_) esci_();
}

void FinestraPannello::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (popup_) chiusa_.start();
}

void FinestraPannello::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!isVisible()) return;
    // A panel that grows stays beside its icon and on the screen.
    if (popup_)
        posiziona();
    else
        tieniSulloSchermo();
}

void FinestraPannello::tieniSulloSchermo() {
    const QRect area = areaUtile(frameGeometry().center());
    QRect cornice = frameGeometry();
    if (cornice.bottom() > area.bottom()) cornice.moveBottom(area.bottom());
    if (cornice.top() < area.top()) cornice.moveTop(area.top());
    if (cornice.topLeft() != frameGeometry().topLeft()) move(cornice.topLeft());
}

void FinestraPannello::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    if (!popup_) return;
    // Without a frame of its own the popup needs an edge against a window of the same colour.
    QPainter p(this);
    p.setPen(Stile::bordo().per(this));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FinestraPannello::posiziona() {
    const QSize lato = size();
    QRect r(QPoint(), lato);
    QRect area;
    if (icona_.isValid() && !icona_.isEmpty()) {
        area = areaUtile(icona_.center());
        // Under an icon in the upper half of the screen, above one in the lower half.
        const bool sotto = icona_.center().y() < area.center().y();
        r.moveTopLeft({icona_.center().x() - lato.width() / 2,
                       sotto ? icona_.bottom() + distacco : icona_.top() - distacco - lato.height()});
    } else {
        area = areaUtile(QCursor::pos());
        r.moveTopRight({area.right() - distacco, area.top() + distacco});
    }
    r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - lato.width() + 1)));
    r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - lato.height() + 1)));
    move(r.topLeft());
}

VelmoraApp::VelmoraApp(DelegatoApp& delegato, StatoApp& stato, Aggiornamenti& aggiornamenti,
                       VassoioDisponibile vassoioDisponibile, std::function<void()> esci)
    : delegato_(delegato), stato_(stato), aggiornamenti_(aggiornamenti),
      vassoioDisponibile_(std::move(vassoioDisponibile)), esci_(std::move(esci)) {
    if (!vassoioDisponibile_) vassoioDisponibile_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // A command-line run puts nothing on the desktop, not even for a moment.
    if (DelegatoApp::modoRigaDiComando(argomentiProgramma())) {
        finestra_ = std::make_unique<FinestraPannello>(stato_, aggiornamenti_, false);
        return;
    }
    connect(&stato_, &StatoApp::schedeCambiato, this, &VelmoraApp::aggiornaIcona);
    connect(&stato_, &StatoApp::collegateCambiato, this, &VelmoraApp::aggiornaIcona);
    connect(&aggiornamenti_, &Aggiornamenti::versioneDisponibileCambiato, this, &VelmoraApp::aggiornaIcona);
    // The update dot is drawn in the theme's accent.
    qApp->installEventFilter(this);
    // Qt says nothing when a tray comes or goes: it is asked.
    guardiaVassoio_ = new QTimer(this);
    guardiaVassoio_->setInterval(2000);
    connect(guardiaVassoio_, &QTimer::timeout, this, &VelmoraApp::guardaVassoio);
    guardiaVassoio_->start();
    if (vassoioDisponibile_())
        mettiNelVassoio();
    else
        finestra_ = std::make_unique<FinestraPannello>(stato_, aggiornamenti_, false, esci_);
}

void VelmoraApp::guardaVassoio() {
    const bool disponibile = vassoioDisponibile_();
    if (vassoio_ && !disponibile) {
        togliDalVassoio();
    } else if (!vassoio_ && disponibile) {
        mettiNelVassoio();
    } else if (!vassoio_ && ++ricerche_ == 60) {
        // A desktop's panel comes within the first minutes after login; a desktop without a
        // tray is asked less often from then on.
        guardiaVassoio_->setInterval(30000);
    }
}

void VelmoraApp::mettiNelVassoio() {
    // The window that stood in for the tray gives way to the popup.
    if (finestra_) finestra_->hide();
    finestra_ = std::make_unique<FinestraPannello>(stato_, aggiornamenti_, true, esci_);
    guardiaVassoio_->setInterval(2000);
    vassoio_ = new QSystemTrayIcon(this);
    connect(vassoio_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::MiddleClick) return;
        // A click on the icon while the panel is open closes it (the click itself already did).
        if (finestra_->isVisible()) {
            finestra_->hide();
        } else if (!finestra_->appenaChiusa()) {
            finestra_->apri(vassoio_->geometry());
        }
    });
    aggiornaIcona();
    vassoio_->show();
}

void VelmoraApp::togliDalVassoio() {
    delete vassoio_;
    vassoio_ = nullptr;
    finestra_->hide();
    finestra_ = std::make_unique<FinestraPannello>(stato_, aggiornamenti_, false, esci_);
    // A desktop's panel that restarts comes back within moments.
    ricerche_ = 0;
    finestra_->apri();
}

VelmoraApp::~VelmoraApp() = default;

bool VelmoraApp::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == qApp && evento->type() == QEvent::ApplicationPaletteChange) aggiornaIcona();
    return QObject::eventFilter(oggetto, evento);
}

void VelmoraApp::aggiornaIcona() {
    if (!vassoio_) return;
    const bool collegate = !stato_.nomiCollegate().empty();
    const bool nuova = aggiornamenti_.versioneDisponibile().has_value();
    vassoio_->setIcon(IconaBarra::icona(IconaBarra::attenzione(stato_.totaleAllarmi(), collegate), nuova));
    vassoio_->setToolTip(QString::fromStdString(IconaBarra::etichetta(collegate, nuova)));
}

void VelmoraApp::avvia() {
    // Without a tray the panel is a window, shown at every start so the application is never
    // invisible; the windows that start-up opens come in front of it. A command-line run shows
    // nothing.
    if (!vassoio_ && !DelegatoApp::modoRigaDiComando(argomentiProgramma())) finestra_->apri();
    delegato_.applicationDidFinishLaunching();
}

void VelmoraApp::altraPartenza(const std::vector<std::string>& argomenti) {
    finestra_->apri(vassoio_ ? vassoio_->geometry() : QRect());
    if (auto p = DelegatoApp::progettoDaAprire(argomenti)) delegato_.apriProgetto(*p);
}

std::string testoSenzaSchermo() {
    return L("Velmora: non trovo uno schermo (né DISPLAY né WAYLAND_DISPLAY): avvialo dalla sessione grafica.",
             "Velmora: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): start it from a desktop "
             "session.");
}

std::string testoSchermoIrraggiungibile(const std::string& display, const std::string& wayland) {
    std::string quale;
    if (!display.empty()) quale = "DISPLAY=" + display;
    if (!wayland.empty()) quale += (quale.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    return L("Velmora: non riesco ad aprire lo schermo (" + quale + "): avvialo dalla sessione grafica.",
             "Velmora: I can't open the display (" + quale + "): start it from a desktop session.");
}

std::string testoNonRisponde() {
    return L("Velmora: è già aperto ma non risponde.", "Velmora: it is already running but does not answer.");
}

int programma(int argc, char** argv) {
    const std::vector<std::string> argomenti(argv, argv + argc);
    const bool rigaDiComando = DelegatoApp::modoRigaDiComando(argomenti);
#if !defined(__APPLE__)
    // A platform chosen by hand needs no display of these two.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!rigaDiComando) {
            std::fprintf(stderr, "%s\n", testoSenzaSchermo().c_str());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    GuardiaSchermo guardia(testoSchermoIrraggiungibile(qEnvironmentVariable("DISPLAY").toStdString(),
                                                       qEnvironmentVariable("WAYLAND_DISPLAY").toStdString()));
    QApplication app(argc, argv);
    guardia.rilascia();
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // The desktop entry's name: the desktop matches windows and notifications with it.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QIcon icona;
    for (int lato : {16, 32, 48, 64, 128, 256}) icona.addPixmap(QPixmap::fromImage(iconaApplicazione(lato)));
    QApplication::setWindowIcon(icona);
    // Windows are kept when closed; only the panel's quit command ends the application.
    QApplication::setQuitOnLastWindowClosed(false);
    Stile::applicaTema();
    caricaTraduzioniQt();

    int codice = 0;
    {
        std::unique_ptr<IstanzaUnica> istanza;
        if (!rigaDiComando) {
            istanza = std::make_unique<IstanzaUnica>();
            switch (istanza->avvia(argomenti)) {
            case IstanzaUnica::Esito::prima: break;
            case IstanzaUnica::Esito::consegnata: return 0;
            case IstanzaUnica::Esito::muta: std::fprintf(stderr, "%s\n", testoNonRisponde().c_str()); return 1;
            }
        }
        // What the agents' runs leave behind comes back here, so that it ends with them.
        Base::adottaOrfani();
        DelegatoApp delegato;
        FineSuSegnale fineSuSegnale([&delegato] { delegato.applicationWillTerminate(); });
        VelmoraApp velmora(delegato, StatoApp::shared(), Aggiornamenti::shared());
        if (istanza)
            QObject::connect(istanza.get(), &IstanzaUnica::argomentiRicevuti, &velmora, &VelmoraApp::altraPartenza);
        velmora.avvia();
        codice = QApplication::exec();
    }
    // A refresh or an update check may still be at work on its own thread: the process ends
    // here rather than tear down what it uses under it. Everything it writes is written whole.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(codice);
}

} // namespace velmora
