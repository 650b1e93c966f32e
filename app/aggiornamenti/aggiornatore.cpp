#include "aggiornamenti/aggiornatore.h"

#include "aggiornamenti/finestra_aggiornamento.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/preferenze.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

namespace velmora {

namespace {

using Orologio = std::chrono::system_clock;
using Fase = VistaAggiornamento::Fase;

// A scheduled check that is due at launch waits this long, so that it never competes
// with the start itself.
constexpr std::chrono::seconds primaAttesa{10};

void apriNelBrowser(const std::string& indirizzo) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(indirizzo), QUrl::StrictMode));
}

void inPrimoPiano(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace

Aggiornatore::Aggiornatore(FeedAggiornamenti::Fonte fonte, DelegatoAggiornatore& delegato,
                           std::function<void(const std::string&)> apri, QObject* parent)
    : QObject(parent), fonte_(std::move(fonte)), delegato_(delegato),
      apri_(apri ? std::move(apri) : apriNelBrowser) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const auto dovuto = prossimoControllo();
        if (!dovuto) return;
        // The machine may have slept, or its clock moved: the time decides, not the timer.
        if (*dovuto <= Orologio::now())
            controllaInSfondo();
        else
            programma();
    });
    programma();
}

Aggiornatore::~Aggiornatore() = default;

bool Aggiornatore::automatico() const { return Preferenze::booleano(chiaveAutomatico).value_or(false); }

void Aggiornatore::impostaAutomatico(bool acceso) {
    try {
        Preferenze::imposta(chiaveAutomatico, acceso);
    } catch (const Base::ErroreScrittura&) {
        // The setting stays as it was; the next launch reads it back.
    }
    programma();
}

std::optional<Orologio::time_point> Aggiornatore::prossimoControllo() const {
    if (!automatico()) return std::nullopt;
    const auto adesso = Orologio::now();
    const auto ultimo = Preferenze::intero(chiaveUltimo);
    if (!ultimo) return adesso;
    const Orologio::time_point quando{std::chrono::seconds(*ultimo)};
    // A last check in the future means the clock went back: check now.
    if (quando > adesso) return adesso;
    return std::max(quando + intervallo, adesso);
}

void Aggiornatore::programma() {
    timer_.stop();
    const auto dovuto = prossimoControllo();
    if (!dovuto) return;
    auto attesa = std::chrono::duration_cast<std::chrono::milliseconds>(*dovuto - Orologio::now());
    attesa = std::clamp<std::chrono::milliseconds>(attesa, primaAttesa, intervallo);
    timer_.start(attesa);
}

void Aggiornatore::segnaControllo() {
    try {
        Preferenze::imposta(chiaveUltimo, File::secondiOra());
    } catch (const Base::ErroreScrittura&) {
        // Not kept: the next launch checks again, which does no harm.
    }
}

void Aggiornatore::controllaInSfondo() {
    segnaControllo();
    programma();
    sfondo_.avvia(
        this, [fonte = fonte_] { return FeedAggiornamenti::controlla(fonte); },
        [this](FeedAggiornamenti::Esito e) { arrivato(std::move(e), false, 0); });
}

void Aggiornatore::controllaDallUtente() {
    FinestraAggiornamento& f = apriFinestra();
    // A check of the user's still running: its window comes to the front.
    if (sessione_ != 0 && f.vista().fase == Fase::controllo && f.isVisible()) {
        inPrimoPiano(f);
        return;
    }
    apriSessione();
    f.imposta({.fase = Fase::controllo, .versione = fonte_.versione});
    inPrimoPiano(f);
    segnaControllo();
    programma();
    sfondo_.avvia(
        this, [fonte = fonte_] { return FeedAggiornamenti::controlla(fonte); },
        [this, s = sessione_](FeedAggiornamenti::Esito e) { arrivato(std::move(e), true, s); });
}

void Aggiornatore::arrivato(FeedAggiornamenti::Esito esito, bool dallUtente, int sessione) {
    const bool nuova = esito.nuova(fonte_.versione);
    if (dallUtente) {
        // The user closed its window meanwhile: nothing more to show.
        if (sessione != sessione_) return;
        if (nuova) delegato_.mostreraAggiornamento(esito.rilascio->versione, true);
    } else {
        // A feed that was refused, or that names no newer version, shows nothing at all.
        if (!nuova) return;
        const bool mostra = delegato_.mostraDaSolo(QApplication::activeWindow() != nullptr);
        delegato_.mostreraAggiornamento(esito.rilascio->versione, false);
        if (!mostra) return;
        apriSessione();
    }
    const Fase fase = nuova                                                      ? Fase::nuova
                      : esito.problema != FeedAggiornamenti::Esito::Problema::nessuno ? Fase::errore
                                                                                : Fase::aggiornato;
    FinestraAggiornamento& f = apriFinestra();
    f.imposta({.fase = fase, .versione = fonte_.versione, .esito = std::move(esito)});
    inPrimoPiano(f);
    if (nuova) delegato_.attenzione();
}

void Aggiornatore::apriSessione() {
    // The window moves on to the new check: the session it showed is over.
    if (sessione_ != 0) delegato_.sessioneFinira();
    sessione_ = ++ultimaSessione_;
}

FinestraAggiornamento& Aggiornatore::apriFinestra() {
    if (!finestra_) {
        finestra_ = std::make_unique<FinestraAggiornamento>(apri_);
        connect(finestra_.get(), &FinestraAggiornamento::chiusa, this, [this] {
            if (sessione_ == 0) return;
            sessione_ = 0;
            delegato_.sessioneFinira();
        });
    }
    return *finestra_;
}

} // namespace velmora
