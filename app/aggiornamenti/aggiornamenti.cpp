/*
 * Connects the application to the update machinery: it starts an Aggiornatore, asks for consent,
 * and turns what that object reports into a version that views can read. avvia() must run first,
 * since until then there is no controller to check with or to hold the switch. News comes back
 * through the private delegate methods, which all go through pubblica(); it stores the version and
 * emits versioneDisponibileCambiato later, from the event loop. A version found in the background
 * sets the reminder, while showing the result or ending the window's session clears it. The icon
 * drawing and the texts are static and use none of this state.
 */
#include "aggiornamenti/aggiornamenti.h"

#include "base/errore.h"
#include "base/lingua.h"
#include "base/preferenze.h"
#include "kit/schermo.h"
#include "kit/simbolo.h"
#include "kit/stile.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <syslog.h>

namespace velmora {

namespace {

// The application's front: the active window, else the first of its windows on screen.
void portaDavanti() {
    // With no active window, the first visible top-level widget is used. Popups and tooltips are
    // passed over because they are transient and would be poor windows to activate. With nothing
    // on screen the function does nothing.
    QWidget* w = QApplication::activeWindow();
    if (!w)
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip) {
                w = t;
                break;
            }
    if (!w) return;
    w->raise();
    w->activateWindow();
}

} // namespace

Aggiornamenti& Aggiornamenti::shared() {
    // Never destroyed: quitting must not wait for a check still waiting on the network.
    static Aggiornamenti* a = new Aggiornamenti();
    return *a;
}

// Construction only stores the feed source and the opener: no timer, check or question exists
// until avvia(). Both are later copied into the controller.
Aggiornamenti::Aggiornamenti(FeedAggiornamenti::Fonte fonte, std::function<void(const std::string&)> apri,
                             QObject* parent)
    : QObject(parent), fonte_(std::move(fonte)), apri_(std::move(apri)) {}

Aggiornamenti::~Aggiornamenti() = default;

// The controller doubles as the "already started" mark, so a second call returns before it can
// schedule another test check or question.
void Aggiornamenti::avvia(bool configurazioneFatta) {
    if (controller_) return;
    // DelegatoAggiornatore is a private base, so the conversion has to be made here, inside the
    // class; make_unique could not do it by itself.
    controller_ = std::make_unique<Aggiornatore>(fonte_, static_cast<DelegatoAggiornatore&>(*this), apri_);
    if (auto s = secondiProva(std::getenv(variabileProva))) {
        // Seconds become whole milliseconds, capped at INT_MAX before rounding so that a huge
        // value cannot overflow: 2.5 gives 2500 ms. This check runs even with automatic checks
        // off, and like any other it is recorded as the last one, which moves the next daily
        // check.
        const auto ms = std::chrono::milliseconds(std::llround(std::min(*s * 1000, double(INT_MAX))));
        QTimer::singleShot(ms, this, [this] { controller_->controllaInSfondo(); });
    }
    // When setup is not complete, no question is scheduled from here. The timers use this object
    // as context, so they are dropped if it is destroyed first.
    if (configurazioneFatta && !domandaFatta()) {
        domandaProgrammata_ = true;
        QTimer::singleShot(std::chrono::seconds(2), this, [this] { chiediConsenso(); });
    }
}

bool Aggiornamenti::controlloAutomatico() const { return controller_ && controller_->automatico(); }

// The controller handles a failed write of its own setting, so the try block covers only the
// answer's key. The log line is written in either case.
void Aggiornamenti::impostaControlloAutomatico(bool acceso) {
    if (controller_) controller_->impostaAutomatico(acceso);
    try {
        Preferenze::imposta(chiaveDomanda, true);
    } catch (const Base::ErroreScrittura&) {
        // Not kept: the question may come back at the next launch, nothing worse.
    }
    const std::string riga = std::string("Velmora: aggiornamenti automatici ") + (acceso ? "accesi" : "spenti");
    syslog(LOG_USER | LOG_NOTICE, "%s", riga.c_str());
}

// The application comes forward first and the update window is raised after it, so the update
// window ends up on top. Before avvia() only the first step happens.
void Aggiornamenti::controllaOra() {
    portaDavanti();
    if (controller_) controller_->controllaDallUtente();
}

bool Aggiornamenti::domandaFatta() const { return Preferenze::booleano(chiaveDomanda).value_or(false); }

void Aggiornamenti::chiediConsenso() {
    // Cleared before the early return, so the flag drops whether or not the question is really
    // shown.
    domandaProgrammata_ = false;
    // Answered meanwhile (the setup's last step): asking again would go back on it.
    if (domandaFatta()) return;
    QMessageBox alert;
    alert.setWindowTitle(QStringLiteral("Velmora"));
    alert.setWindowModality(Qt::ApplicationModal);
    alert.setTextFormat(Qt::PlainText);
    alert.setText(QString::fromStdString(messaggioDomanda()));
    alert.setInformativeText(QString::fromStdString(spiegazioneDomanda()));
    alert.setIconPixmap(immagineVelmora(64, Stile::colore().per(alert.palette()), false).pixmap(QSize(64, 64)));
    QPushButton* si = alert.addButton(QString::fromStdString(pulsanteSi()), QMessageBox::AcceptRole);
    QPushButton* no = alert.addButton(QString::fromStdString(pulsanteNo()), QMessageBox::RejectRole);
    alert.setDefaultButton(si);
    // Escape counts as "no": it turns automatic checks off and still records the question as
    // answered, so it is not asked again.
    alert.setEscapeButton(no);
    // exec() blocks here, so raising the alert is queued and runs inside exec()'s own event loop,
    // once the alert is on screen. Using the alert as context cancels the call if the alert is
    // gone by then.
    QTimer::singleShot(0, &alert, [&alert] {
        alert.raise();
        alert.activateWindow();
    });
    alert.exec();
    impostaControlloAutomatico(alert.clickedButton() == si);
}

// Redraws the icon once for each size it offers and collects the results in a new icon. An icon
// with no sizes, or with an empty smallest size, gives a null icon; the second test also keeps the
// division by the base width valid.
QIcon Aggiornamenti::iconaConPuntino(const QIcon& icona, const QColor& colore) {
    QIcon r;
    const QList<QSize> lati = icona.availableSizes();
    if (lati.isEmpty()) return r;
    // The smallest drawing gives the icon's size in points; the others are its sharper copies.
    const QSize base = *std::min_element(lati.begin(), lati.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    if (base.isEmpty()) return r;
    const QRectF tutto(QPointF(0, 0), QSizeF(base));
    // The dot is 34% of the width but at least 5 points: a 22-point icon gets 7.48, while a
    // 12-point one would get 4.08 and so gets 5. For 22 points its left edge is at 22 - 7.48 =
    // 14.52 and its top at 0.
    const double d = std::max(0.34 * tutto.width(), 5.0);
    const QRectF puntino(tutto.right() - d, tutto.top(), d, d);
    const QColor etichetta = Stile::primario().per(QGuiApplication::palette());
    for (const QSize& lato : lati) {
        // Asked for by its size in points and its ratio, as the tray asks for it.
        const double rapporto = double(lato.width()) / base.width();
        const QPixmap sorgente = icona.pixmap(base, rapporto);
        QImage img(lato, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull() || sorgente.isNull()) continue;
        img.fill(Qt::transparent);
        // With the ratio set before the painter opens, all drawing below is in points, and the
        // same rectangles serve every size. A 44-pixel copy of a 22-point icon has ratio 2, so its
        // dot covers about 15 pixels.
        img.setDevicePixelRatio(rapporto);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(tutto, sorgente, QRectF(sorgente.rect()));
        if (icona.isMask()) {
            // A template takes the label colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            // SourceAtop paints only where the icon already has pixels and keeps their alpha, so
            // the shape and its smooth edges survive the recolouring.
            p.fillRect(tutto, etichetta);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Clear erases whatever the brush colour is, cutting a hole 1.2 points wider than the dot
        // on each side. It has to come before the dot, and the mode must return to SourceOver or
        // the dot would be erased too.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(puntino.adjusted(-1.2, -1.2, 1.2, 1.2));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setBrush(colore);
        p.drawEllipse(puntino);
        // Painting has to end before the image is turned into a pixmap.
        p.end();
        r.addPixmap(QPixmap::fromImage(img));
    }
    // As a template, the icon could be tinted in a single colour by the system, and the dot would
    // lose its own.
    r.setIsMask(false);
    return r;
}

std::optional<double> Aggiornamenti::secondiProva(const char* valore) {
    auto s = Schermo::decimale(valore);
    // Zero is refused like a negative number, so "0" schedules no check.
    if (!s || *s <= 0) return std::nullopt;
    return s;
}

// A background find opens the window only while one of the application's windows is active;
// otherwise only the published version tells the user.
bool Aggiornamenti::mostraDaSolo(bool inPrimoPiano) { return inPrimoPiano; }

void Aggiornamenti::mostreraAggiornamento(const std::string& versione, bool dallUtente) {
    // A check the user started has its own window: no reminder for it.
    if (!dallUtente) pubblica(versione);
}

// Once the user has seen the update in its window, the reminder has done its work and is
// withdrawn.
void Aggiornamenti::attenzione() { pubblica(std::nullopt); }

// This also comes when the window closes after a check that found nothing, so closing it clears a
// pending reminder whatever it showed.
void Aggiornamenti::sessioneFinira() { pubblica(std::nullopt); }

void Aggiornamenti::pubblica(std::optional<std::string> versione) {
    // Queued even when the caller is already on this object's thread, so listeners never run
    // inside the delegate call. Posts are handled in order: a background find shown at once posts
    // its version and then an absent one, and ends with no reminder. The signal is emitted without
    // comparing old and new values.
    QMetaObject::invokeMethod(
        this,
        [this, v = std::move(versione)] {
            versioneDisponibile_ = v;
            emit versioneDisponibileCambiato();
        },
        Qt::QueuedConnection);
}

std::string Aggiornamenti::messaggioDomanda() {
    return L("Vuoi che Velmora controlli gli aggiornamenti?", "Should Velmora check for updates?");
}

std::string Aggiornamenti::spiegazioneDomanda() {
    const std::string d = FeedAggiornamenti::dominio();
    return L("Una volta al giorno Velmora guarda su " + d +
                 " se c'è una versione nuova e, se c'è, te la propone: decidi tu se installarla. Non invia dati "
                 "personali né statistiche. Puoi cambiare idea quando vuoi da Impostazioni › Aggiornamenti.",
             "Once a day Velmora checks " + d +
                 " for a new version and, if there is one, offers it to you: you decide whether to install it. It "
                 "sends no personal data or statistics. You can change your mind anytime in Settings › Updates.");
}

std::string Aggiornamenti::pulsanteSi() { return L("Sì, controlla", "Yes, check"); }
std::string Aggiornamenti::pulsanteNo() { return L("No, grazie", "No, thanks"); }

std::string Aggiornamenti::voceSezione() {
    return L("Controlla gli aggiornamenti una volta al giorno", "Check for updates once a day");
}

std::string Aggiornamenti::spiegazioneSezione() {
    // The host comes from the feed's fixed address, not from the Fonte this object was given.
    const std::string d = FeedAggiornamenti::dominio();
    return L("Velmora si collega solo a " + d +
                 " per sapere se c'è una versione nuova. Non invia dati personali né statistiche, e l'aggiornamento "
                 "lo installi tu.",
             "Velmora only connects to " + d +
                 " to find out if there's a new version. It sends no personal data or statistics, and you choose "
                 "when to install an update.");
}

std::string Aggiornamenti::pulsanteSezione() { return L("Controlla adesso", "Check now"); }

std::string Aggiornamenti::testoRiga(const std::string& versione) {
    return L("È disponibile la versione " + versione, "Version " + versione + " is available");
}

std::string Aggiornamenti::pulsanteRiga() { return L("Installa…", "Install…"); }

} // namespace velmora
