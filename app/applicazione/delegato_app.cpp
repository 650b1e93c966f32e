/*
 * Runs the application's start-up and hands out its windows. The constructor first fills each
 * service left empty with the application's own, so the rest calls them without testing. Start-up
 * then reads the arguments, which can turn the launch into a command-line run that ends the
 * process. Windows are built hidden by one helper, owned by the delegate's members and brought
 * forward by another. Project, welcome and settings windows are reused, while judgements and
 * limits get a new one at each request.
 */
#include "applicazione/delegato_app.h"

#include "agenti/ai.h"
#include "agenti/collega.h"
#include "agenti/fine_lavoro_log.h"
#include "aggiornamenti/aggiornamenti.h"
#include "applicazione/istantanea_modi.h"
#include "applicazione/scelta_documenti.h"
#include "base/esegui.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/finestra_limiti.h"
#include "finestre/finestra_progetto.h"
#include "impostazioni/benvenuto_view.h"
#include "impostazioni/finestra_impostazioni.h"
#include "impostazioni/procedura.h"
#include "impostazioni/scelta_cartella.h"
#include "kit/rivela.h"
#include "kit/schermo.h"
#include "kit/tastiera.h"
#include "piattaforma/cestino.h"
#include "riferimento/limiti.h"
#include "stato/avvio.h"
#include "stato/stato_app.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace velmora {

// Empty until the application object exists, so a `Servizi` made earlier with its defaults holds
// no arguments and no command-line switch is seen.
std::vector<std::string> argomentiProgramma() {
    std::vector<std::string> r;
    if (QCoreApplication::instance())
        for (const QString& a : QCoreApplication::arguments()) r.push_back(a.toStdString());
    return r;
}

namespace TestiDelegato {

std::string titoloProgetto(const std::string& nome) { return "Velmora · " + nome; }
std::string titoloBenvenuto() { return L("Benvenuto in Velmora", "Welcome to Velmora"); }
std::string titoloGiudizio(const std::string& titolo) { return "Velmora · " + titolo; }
std::string titoloLimiti() { return L("Limiti con i numeri", "Number limits"); }
std::string titoloImpostazioni() { return L("Impostazioni di Velmora", "Velmora Settings"); }
std::string sceltaLimiti() { return L("Scegli la cartella del progetto.", "Choose the project's folder."); }
std::string sceltaCanone() {
    return L("Scegli la cartella del progetto di scrittura.", "Choose the writing project's folder.");
}
std::string sceltaDocumenti() {
    return L("Scegli i documenti di riferimento (per esempio la bibbia della storia e le regole). Gli altri testi "
             "li elenca Velmora.",
             "Choose the reference documents (for example the story bible and the rules). Velmora lists the other "
             "texts.");
}
std::string rigaCodex() {
    return "codex: voce SessionEnd portata a " + std::to_string(Collega::fineSessioneCodex) +
           " secondi (copia in copie-configurazioni)";
}

} // namespace TestiDelegato

namespace {

namespace T = TestiDelegato;

// How a window may be handled, besides moving it.
enum class Forma {
    completa,   // closable, can be minimised and resized
    fissa,      // closable only
    allargabile // closable and resizable
};

// A new top-level window around `contenuto`: `larghezza` wide and as high as the screen
// lets `altezza` be, centred on the screen, with the desktop's keyboard. Hidden, never
// deleted, when closed.
std::unique_ptr<QWidget> nuovaFinestra(QWidget* contenuto, int larghezza, double altezza, const std::string& titolo,
                                       Forma forma) {
    Qt::WindowFlags f = Qt::Window;
    if (forma != Forma::completa) {
        // CustomizeWindowHint drops the default title bar buttons, so only those named here
        // appear; without it the minimise button would stay.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (forma == Forma::allargabile) f |= Qt::WindowMaximizeButtonHint;
    }
    auto w = std::make_unique<QWidget>(nullptr, f);
    // The unique_ptr owns the window: if Qt deleted it on close as well, the kept pointer would
    // dangle.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(QString::fromStdString(titolo));
    Tastiera::governa(w.get());
    auto* l = new QVBoxLayout(w.get());
    l->setContentsMargins(0, 0, 0, 0);
    // The layout makes `contenuto` a child of the window, which deletes it with itself; callers
    // pass a plain `new` and keep no ownership.
    l->addWidget(contenuto);
    const QSize lato(larghezza, static_cast<int>(std::lround(Schermo::altezzaFinestra(altezza))));
    if (forma == Forma::fissa)
        w->setFixedSize(lato);
    else
        w->resize(lato);
    // Centred in the available area, which leaves out docks and panels. Without a screen the
    // position is left to the window system.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), lato);
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
    return w;
}

// Fits a kept window to its screen before it shows again; a window of fixed size too.
void adatta(QWidget* w) {
    // setFixedSize sets both limits to one value, so equal limits mark a fixed window: a welcome
    // window of 640 by 600 has 640 by 600 as minimum and as maximum.
    const bool fissa = w->minimumSize() == w->maximumSize();
    if (fissa) {
        // The limits are lifted first, because a window held at one size would ignore any resize
        // made by the fitting.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    Schermo::adatta(w);
    // Locked again at whatever size the fitting left, so the next call still recognises the window
    // as fixed.
    if (fissa) w->setFixedSize(w->size());
}

// Key window, in front, the application active.
void davanti(QWidget* w) {
    // Clears only the minimised bit: a window that was maximised comes back maximised.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

bool nelCestino(const std::string& percorso) {
#if defined(__APPLE__)
    return QFile::moveToTrash(QString::fromStdString(percorso));
#else
    // Our own: Qt's entries leave the path unescaped, which file managers restore wrongly.
    return Piattaforma::nelCestino(percorso);
#endif
}

void apriFile(const std::string& percorso) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(percorso)));
}

// `stat` follows symbolic links, so a link to a folder counts as one; a path that is missing or
// can't be read gives false.
bool cartella(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

DelegatoApp::DelegatoApp() : DelegatoApp(Servizi{}) {}

// `s_` must stay declared before the two references, which are picked from it. Both objects are
// only referred to and must outlive the delegate.
DelegatoApp::DelegatoApp(Servizi servizi)
    : s_(std::move(servizi)), stato_(s_.stato ? *s_.stato : StatoApp::shared()),
      aggiornamenti_(s_.aggiornamenti ? *s_.aggiornamenti : Aggiornamenti::shared()) {
    if (!s_.sceltaCartella) s_.sceltaCartella = velmora::sceltaCartella;
    if (!s_.sceltaDocumenti) s_.sceltaDocumenti = velmora::sceltaDocumenti;
    if (!s_.avviso) s_.avviso = mostraAvviso;
    if (!s_.cestino) s_.cestino = nelCestino;
    // The path is copied into the function, but the question is put only when the function is
    // called, not here.
    if (!s_.rimozione) s_.rimozione = [e = s_.eseguibile] { return Piattaforma::rimozione(e); };
    if (!s_.rivela) s_.rivela = Rivela::mostra;
    if (!s_.apri) s_.apri = apriFile;
    if (!s_.esci) s_.esci = [] { QCoreApplication::exit(0); };
    // Without an application object nothing is connected, and applicationWillTerminate then has to
    // be called by someone else.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DelegatoApp::applicationWillTerminate);
    // `_Exit` runs no destructors or exit handlers and need not flush the standard streams, and it
    // doesn't emit aboutToQuit. Hence the output is flushed and the started programs are ended by
    // hand first.
    if (!s_.termina)
        s_.termina = [] {
            // As at the program's own end: what runs on other threads is left, not torn down,
            // but no program it started outlives it.
            std::fflush(stdout);
            std::fflush(stderr);
            Base::chiudiFigli();
            std::_Exit(0);
        };
}

DelegatoApp::~DelegatoApp() = default;

// Questions are stopped before the programs are closed.
void DelegatoApp::applicationWillTerminate() {
    AI::fermaDomande();
    Base::chiudiFigli();
}

// The order counts: the delegate becomes shared before any view can ask for it, and the screenshot
// run leaves before the update checks, the login check and the Codex repair have started. The
// other two command-line runs come after the refresh.
void DelegatoApp::applicationDidFinishLaunching() {
    AppDelegate::impostaShared(this);
    // The windows are kept when closed, and the tray lives on without any.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (auto cartella = cartellaIstantanea(s_.argomenti)) {
        Istantanea::esegui(*cartella, stato_, aggiornamenti_);
        s_.termina();
        // `termina` is replaceable and may return, so each command-line run also leaves the
        // function; otherwise the normal start-up would carry on.
        return;
    }
    aggiornamenti_.avvia(Impostazioni::configurazioneCompletata());
    Avvio::controllaAllAvvio(s_.eseguibile);
    // A build may hold any Codex entry its developer is trying out: only the installed
    // application repairs it.
    if (s_.installata && Collega::sistemaFineSessioneCodex({.casa = s_.casa})) FineLavoro::registra(T::rigaCodex());
    // The state's creation started a refresh already; start-up asks for one more.
    stato_.aggiorna();
    if (provaZstd(s_.argomenti)) {
        std::printf("%s\n", Istantanea::rigaZstd(s_.casa).c_str());
        s_.termina();
        return;
    }
    if (auto presa = argomentiPresa(s_.argomenti)) {
        Istantanea::provaPresa((*presa)[0], (*presa)[1], (*presa)[2], stato_);
        s_.termina();
        return;
    }
    // Not exclusive: with a project named and setup incomplete both windows open, the wizard last
    // and so in front.
    if (auto p = progettoDaAprire(s_.argomenti)) apriProgetto(*p);
    if (!Impostazioni::configurazioneCompletata()) apriBenvenuto();
}

// Given "velmora --apri Roma", `apri` points at the second argument and `nome` is "Roma"; with
// "--apri" last there is no value and the result is absent. Folder names are tried on all projects
// before any path, and among equal names the first listed wins.
std::optional<ProgettoVelmora> DelegatoApp::progettoDaAprire(const std::vector<std::string>& argomenti) {
    auto apri = std::find(argomenti.begin(), argomenti.end(), "--apri");
    if (apri == argomenti.end() || apri + 1 == argomenti.end()) return std::nullopt;
    const std::string& nome = *(apri + 1);
    const auto progetti = Archivio::progetti();
    for (const auto& p : progetti)
        if (p.nome() == nome) return p;
    // A folder name never holds "/": such an argument is the project's folder.
    if (nome.find('/') != std::string::npos) {
        // The paths are compared as plain strings, so the argument goes through Base::reale before
        // the comparison.
        const std::string percorso = Base::reale(nome);
        for (const auto& p : progetti)
            if (p.percorso == percorso) return p;
    }
    return std::nullopt;
}

namespace {

// The arguments after the first equal to `opzione`; absent without one.
std::optional<std::vector<std::string>> dopo(const std::vector<std::string>& argomenti, const char* opzione) {
    // For "velmora --prova-presa a b c" the result is a, b, c. An option standing last gives an
    // empty list, which is not the same as an absent one: callers that need values must check the
    // size.
    auto i = std::find(argomenti.begin(), argomenti.end(), opzione);
    if (i == argomenti.end()) return std::nullopt;
    return std::vector<std::string>(i + 1, argomenti.end());
}

} // namespace

std::optional<std::string> DelegatoApp::cartellaIstantanea(const std::vector<std::string>& argomenti) {
    auto resto = dopo(argomenti, "--istantanea");
    if (!resto || resto->empty()) return std::nullopt;
    // The next argument is taken as it is, even when it looks like another switch.
    return resto->front();
}

bool DelegatoApp::provaZstd(const std::vector<std::string>& argomenti) {
    // Only the option's presence matters, so the empty list left by a switch standing last still
    // counts as true.
    return dopo(argomenti, "--prova-zstd").has_value();
}

std::optional<std::vector<std::string>> DelegatoApp::argomentiPresa(const std::vector<std::string>& argomenti) {
    auto resto = dopo(argomenti, "--prova-presa");
    if (!resto || resto->size() < 3) return std::nullopt;
    // Anything after the third value is dropped, so callers can index 0 to 2 and expect exactly
    // three: five values give the first three.
    resto->resize(3);
    return resto;
}

// Uses the same readers as start-up, so the two agree on what a run is: "--istantanea" without a
// folder is false here and starts the application normally there. For the optional results
// presence decides, not content.
bool DelegatoApp::modoRigaDiComando(const std::vector<std::string>& argomenti) {
    return cartellaIstantanea(argomenti) || provaZstd(argomenti) || argomentiPresa(argomenti);
}

void DelegatoApp::apriProgetto(const ProgettoVelmora& progetto) {
    // Looking up an unknown id inserts an empty pointer; since `w` is a reference, the assignment
    // below fills that very slot.
    auto& w = finestre_[progetto.id()];
    if (w) {
        adatta(w.get());
    } else {
        w = nuovaFinestra(new FinestraProgetto(stato_, progetto.id()), 720, 640, T::titoloProgetto(progetto.nome()),
                          Forma::completa);
    }
    davanti(w.get());
}

void DelegatoApp::apriBenvenuto() {
    // Always from the first step, also when the window is still open further on.
    Procedura::shared().ricomincia();
    if (!finestraBenvenuto_) {
        // The wizard's callback may be called when the delegate is gone, so it holds a guarded
        // pointer to it. The state is held by plain pointer and must outlive the callback; its
        // refresh runs whether or not there is a window to close.
        QPointer<DelegatoApp> io(this);
        StatoApp* stato = &stato_;
        auto chiudi = [io, stato] {
            if (io && io->finestraBenvenuto_) io->finestraBenvenuto_->close();
            stato->aggiorna();
        };
        finestraBenvenuto_ = nuovaFinestra(new BenvenutoView(Procedura::shared(), chiudi), 640, 600,
                                           T::titoloBenvenuto(), Forma::fissa);
    }
    adatta(finestraBenvenuto_.get());
    davanti(finestraBenvenuto_.get());
}

void DelegatoApp::apriGiudizio(std::shared_ptr<GiudizioAI> giudizio) {
    // The id and the title are read before `giudizio` is moved into the window, after which the
    // pointer here is empty.
    const std::string id = giudizio->id();
    const std::string titolo = T::titoloGiudizio(giudizio->titolo());
    auto w = nuovaFinestra(new FinestraGiudizio(stato_, std::move(giudizio)), 720, 640, titolo, Forma::completa);
    // The plain pointer is taken before the map receives the window, because `w` is empty after
    // the move.
    QWidget* nuova = w.get();
    finestreGiudizi_.emplace(id, std::move(w));
    davanti(nuova);
}

// Cancelling the folder, or choosing no documents, ends the command with nothing opened. The
// chosen documents are passed on relative to the chosen folder.
void DelegatoApp::nuovoCanone() {
    const auto cartella = s_.sceltaCartella(T::sceltaCanone());
    if (!cartella) return;
    const auto documenti = s_.sceltaDocumenti(*cartella, T::sceltaDocumenti());
    if (documenti.empty()) return;
    std::vector<std::string> relativi;
    for (const auto& d : documenti) relativi.push_back(Base::relativo(d, *cartella));
    apriGiudizio(GiudizioAI::canone(*cartella, std::move(relativi)));
}

void DelegatoApp::nuoviLimiti() {
    const auto cartella = s_.sceltaCartella(T::sceltaLimiti());
    if (!cartella) return;
    // Windows are not keyed by folder: choosing the same folder twice opens two, and both are
    // kept.
    finestreLimiti_.push_back(
        nuovaFinestra(new FinestraLimiti(Base::reale(*cartella)), 640, 480, T::titoloLimiti(), Forma::allargabile));
    davanti(finestreLimiti_.back().get());
}

void DelegatoApp::apriImpostazioni() {
    if (!finestraImpostazioni_)
        finestraImpostazioni_ = nuovaFinestra(new FinestraImpostazioni(stato_, aggiornamenti_), 660, 680,
                                              T::titoloImpostazioni(), Forma::completa);
    // The kept pointer is the outer window, so the settings view is looked up among its children.
    // Its minimum size is renewed at every opening, before the window is fitted to the screen.
    if (auto* c = finestraImpostazioni_->findChild<FinestraImpostazioni*>()) c->misuraMinima();
    adatta(finestraImpostazioni_.get());
    davanti(finestraImpostazioni_.get());
}

// Does nothing when the resources folder or the Italian guide is missing, even if the English one
// is there.
void DelegatoApp::apriGuida() {
    const std::string risorse = Piattaforma::risorse(s_.eseguibile);
    if (!cartella(risorse)) return;
    const std::string guida = risorse + "/guida/index.html";
    if (!Base::eFile(guida)) return;
    // The guide is Italian; the English one stands beside it.
    const std::string inglese = risorse + "/guida/en/index.html";
    // The English page needs both a non-Italian interface and its file; in the other cases the
    // Italian one opens.
    s_.apri(!Lingua::italiano() && Base::eFile(inglese) ? inglese : guida);
}

// Null means no window was opened for this id; one that was closed is still returned, since
// closing only hides it.
QWidget* DelegatoApp::finestraProgetto(const std::string& id) const {
    auto it = finestre_.find(id);
    return it == finestre_.end() ? nullptr : it->second.get();
}

QWidget* DelegatoApp::finestraGiudizio(const std::string& id) const {
    auto [da, a] = finestreGiudizi_.equal_range(id);
    // A multimap keeps equal keys in the order of insertion, so the element before the range's end
    // is the newest: with two windows for one id, the second is returned. The empty range is
    // tested first because stepping back from it would land on another id or before the beginning.
    return da == a ? nullptr : std::prev(a)->second.get();
}

// Listed in the order of opening, closed ones included. The pointers are borrowed: the delegate
// still owns the windows.
std::vector<QWidget*> DelegatoApp::finestreLimiti() const {
    std::vector<QWidget*> r;
    for (const auto& w : finestreLimiti_) r.push_back(w.get());
    return r;
}

} // namespace velmora
