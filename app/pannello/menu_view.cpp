#include "pannello/menu_view.h"

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/riga_aggiornamento.h"
#include "base/errore.h"
#include "base/lingua.h"
#include "kit/colonna.h"
#include "kit/contatore.h"
#include "kit/etichetta.h"
#include "kit/fuoco.h"
#include "kit/icona.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante.h"
#include "kit/pulsante_link.h"
#include "kit/riquadro.h"
#include "kit/schermo.h"
#include "kit/scritta.h"
#include "kit/simbolo_velmora.h"
#include "kit/stile.h"
#include "kit/suggerimento.h"
#include "kit/tempo_fa.h"
#include "stato/app_delegate.h"
#include "stato/stato_app.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace TestiPannello {

std::string titolo(bool collegate) {
    return collegate ? L("Velmora attivo", "Velmora is active") : L("Nessuna AI collegata", "No AI connected");
}

std::string riga(const std::vector<std::string>& nomiCollegate) {
    if (nomiCollegate.empty())
        return L("Il controllo a fine lavoro non parte finché non colleghi un'AI.",
                 "The end-of-work check won't run until you connect an AI.");
    std::string nomi;
    for (const auto& n : nomiCollegate) {
        if (!nomi.empty()) nomi += ", ";
        for (char c : n) nomi += c == ' ' ? std::string("\u00A0") : std::string(1, c);
    }
    return L("Controlla a fine lavoro: ", "Checks at the end of work: ") + nomi;
}

std::string progetti() { return L("Progetti", "Projects"); }
std::string daControllare() { return L("Da controllare", "To check"); }
std::string allarmi() { return L("Allarmi", "Alerts"); }

std::string controllaDiNuovo(bool inControllo) {
    return inControllo ? L("Controllo in corso…", "Checking…") : L("Controlla di nuovo", "Check again");
}
std::string canone() { return L("Canone di un progetto di testi…", "Canon of a writing project…"); }
std::string limiti() { return L("Limiti con i numeri…", "Number limits…"); }
std::string impostazioni() { return L("Impostazioni…", "Settings…"); }
std::string guida() { return L("Guida", "Guide"); }
std::string aggiornamenti() { return L("Controlla aggiornamenti…", "Check for updates…"); }
std::string esci() { return L("Esci da Velmora", "Quit Velmora"); }

std::string testoUscita() {
    return L("Se esci, il controllo a fine lavoro continua: le AI collegate chiamano Velmora anche ad app chiusa.",
             "If you quit, the end-of-work check keeps going: connected AIs call Velmora even when the app is closed.");
}

std::string intestazioneProgetti() { return L("I tuoi progetti", "Your projects"); }
std::string aiutoProgetti() {
    return L("Ogni progetto è confrontato con il suo riferimento. Aprilo per vedere cosa controllare.",
             "Each project is compared with its reference. Open it to see what to check.");
}
std::string nessunProgetto() {
    return L("Non c'è ancora nessun progetto da controllare. Li aggiungerai dalla procedura guidata.",
             "There's no project to check yet. You'll add them from the setup guide.");
}
std::string problemaDati(const Base::ProblemaDati& problema) {
    using Tipo = Base::ProblemaDati::Tipo;
    // The path on a line of its own: it is what the user looks for.
    const std::string p = "\n" + problema.percorso;
    const std::string perche = problema.errore ? " (" + Base::motivo(problema.errore) + ")" : std::string();
    switch (problema.tipo) {
    case Tipo::registroDanneggiato:
        return L("L'elenco dei progetti è danneggiato, quindi per ora nessun progetto viene controllato. Velmora "
                 "lo lascia com'è; se aggiungi di nuovo i progetti dalle Impostazioni, lo mette da parte." + p,
                 "The project list is damaged, so no project is checked for now. Velmora leaves it as it is; if "
                 "you add your projects again in Settings, it keeps it aside." + p);
    case Tipo::illeggibile:
        return L("Velmora non riesce a leggere la sua cartella dei dati" + perche +
                     ", quindi non vede i progetti e non può controllarli." + p,
                 "Velmora can't read its data folder" + perche + ", so it can't see or check your projects." + p);
    case Tipo::nonScrivibile:
        break;
    }
    return L("Velmora non riesce a scrivere nella sua cartella dei dati" + perche +
                 ": i controlli a fine lavoro non vengono salvati." + p,
             "Velmora can't write to its data folder" + perche + ": end-of-work checks aren't saved." + p);
}

std::string chiudiErrore() { return L("Chiudi", "Dismiss"); }

std::string sottotitolo(const SchedaProgetto& scheda, Tempo::Istante adesso) {
    if (scheda.errore) return *scheda.errore;
    if (!scheda.esito) return L("controllo in corso…", "checking…");
    const std::string rispetto = L("rispetto a ", "against ") + scheda.progetto.nomeRiferimento();
    if (scheda.daControllare() != 0) return rispetto + " · " + tempoFa(scheda.controllato, adesso);
    return L("tutto in linea ", "all in line ") + rispetto;
}

std::string aiutoRiga(const SchedaProgetto& scheda, Tempo::Istante adesso) {
    return scheda.progetto.nome() + " · " + sottotitolo(scheda, adesso);
}

} // namespace TestiPannello

namespace T = TestiPannello;

double limitePannello(double fisse, double altezzaUtile, bool foto, bool prova) {
    if (foto && !prova) return ParteCheScorre::senzaLimite;
    // The panel's margins and spacings around the scrolling part, and what the tray leaves.
    const double base = fisse > 0 ? fisse + 56 + 36 + 16 : 568;
    return std::max(altezzaUtile - base, 80.0);
}

namespace {

constexpr int margine = 18, spaziatura = 14, larghezza = 460;

// The rounded, lightly orange ground of the error banner and of the data folder's problem,
// with its warning mark; `riga` receives the row that the caller fills.
Riquadro* avviso(QHBoxLayout*& riga, Qt::Alignment simbolo) {
    auto* r = new Riquadro(Stile::arancio().conOpacita(0.12), 8);
    riga = fila(r, 8);
    riga->setContentsMargins(8, 8, 8, 8);
    const int lato = QFontMetrics(Stile::carattere(Stile::Testo::richiamo)).height();
    riga->addWidget(new Icona("exclamationmark.triangle", Stile::arancio(), lato), 0, simbolo);
    return r;
}

// A state mark as tall as a text of the third title style.
int latoSimbolo() { return QFontMetrics(Stile::carattere(Stile::Testo::titolo3)).height() - 2; }

} // namespace

RigaProgetto::RigaProgetto(const SchedaProgetto& scheda, QWidget* parent) : QAbstractButton(parent), scheda_(scheda) {
    const int64_t n = scheda_.daControllare();
    simbolo_ = n < 1 ? "checkmark.circle" : "exclamationmark.circle";
    auto* nome = new Scritta(scheda_.progetto.nome(), Stile::Testo::corpo, QFont::Medium);
    // The name keeps its width before the subtitle gives up any; a very long one is cut too.
    nome->taglia(220);
    sottotitolo_ = new Scritta(T::sottotitolo(scheda_), Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    sottotitolo_->taglia();
    auto* l = fila(this, 10);
    l->setContentsMargins(8, 6, 8, 6);
    l->addWidget(new Icona(simbolo_, n < 1 ? Stile::verde() : Stile::arancio(), latoSimbolo()));
    l->addWidget(nome);
    l->addWidget(sottotitolo_, 1);
    l->addSpacing(4);
    if (n >= 1) {
        etichetta_ = new Etichetta(std::to_string(n), Stile::arancio());
        l->addWidget(etichetta_);
    }
    l->addWidget(new Icona("chevron.right", Stile::terziario(), QFontMetrics(font()).height() - 4));
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(QString::fromStdString(scheda_.progetto.nome()));
    impostaSuggerimento(this, T::aiutoRiga(scheda_));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RigaProgetto::aggiornaTempo() {
    sottotitolo_->impostaTesto(T::sottotitolo(scheda_));
    impostaSuggerimento(this, T::aiutoRiga(scheda_));
}

std::string RigaProgetto::conteggio() const {
    return etichetta_ ? static_cast<Etichetta*>(etichetta_)->testo().toStdString() : std::string();
}

void RigaProgetto::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A little stronger under the pointer, so the row reads as something to press.
    p.setBrush(Stile::primario().conOpacita(isDown() ? 0.12 : underMouse() ? 0.08 : 0.04).per(this));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    if (hasFocus()) anelloFuoco(p, this, 8);
}

SezioneProgetti::SezioneProgetti(StatoApp& stato, QWidget* parent) : QWidget(parent), stato_(stato) {
    auto* l = colonna(this, 8);
    auto* titolo = new Scritta(T::intestazioneProgetti(), Stile::Testo::titolo3, QFont::DemiBold, Stile::colore());
    titolo->setToolTip(QString::fromStdString(T::aiutoProgetti()));
    l->addWidget(titolo);
    QHBoxLayout* p = nullptr;
    problema_ = avviso(p, Qt::AlignTop);
    testoProblema_ = new Scritta({}, Stile::Testo::richiamo);
    testoProblema_->aCapo();
    p->addWidget(testoProblema_, 1);
    l->addWidget(problema_);
    vuota_ = new Scritta(T::nessunProgetto(), Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    vuota_->aCapo();
    l->addWidget(vuota_);
    elenco_ = new QWidget;
    colonna(elenco_, 8);
    l->addWidget(elenco_);
    connect(&stato_, &StatoApp::schedeCambiato, this, &SezioneProgetti::mostra);
    connect(&stato_, &StatoApp::problemaDatiCambiato, this, &SezioneProgetti::mostra);
    mostra();
}

std::vector<RigaProgetto*> SezioneProgetti::righe() const {
    std::vector<RigaProgetto*> r;
    for (int i = 0; i < elenco_->layout()->count(); ++i)
        if (auto* riga = qobject_cast<RigaProgetto*>(elenco_->layout()->itemAt(i)->widget())) r.push_back(riga);
    return r;
}

void SezioneProgetti::aggiornaTempi() {
    for (RigaProgetto* r : righe()) r->aggiornaTempo();
}

void SezioneProgetti::mostra() {
    const auto& schede = stato_.schede();
    const auto& problema = stato_.problemaDati();
    testoProblema_->impostaTesto(problema ? T::problemaDati(*problema) : std::string());
    problema_->setVisible(problema.has_value());
    // A data folder that cannot be used does not mean there is no project.
    vuota_->setVisible(schede.empty() && !problema);
    QLayout* l = elenco_->layout();
    // Rows go later: this may run while one of them handles its own click.
    while (QLayoutItem* v = l->takeAt(0)) {
        if (QWidget* w = v->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete v;
    }
    for (const auto& scheda : schede) {
        auto* r = new RigaProgetto(scheda, elenco_);
        ProgettoVelmora progetto = scheda.progetto;
        connect(r, &QAbstractButton::clicked, this, [this, progetto] {
            emit rigaScelta();
            conDelegato([&](AppDelegate& d) { d.apriProgetto(progetto); });
        });
        l->addWidget(r);
    }
    elenco_->setVisible(!schede.empty());
}

MenuView::MenuView(StatoApp& stato, Aggiornamenti& aggiornamenti, std::function<void()> esci, QWidget* parent)
    : QWidget(parent), stato_(stato), aggiornamenti_(aggiornamenti), esci_(std::move(esci)) {
    if (!esci_) esci_ = [] { QCoreApplication::quit(); };
    setFixedWidth(larghezza);
    auto* l = colonna(this, spaziatura, margine);

    QWidget* testa = faiIntestazione();
    auto* riga = new RigaAggiornamento(Stile::colore(), &aggiornamenti_);
    QWidget* numeri = faiContatori();
    auto* scorrevole = new QWidget;
    auto* s = colonna(scorrevole, spaziatura);
    progetti_ = new SezioneProgetti(stato_);
    connect(progetti_, &SezioneProgetti::rigaScelta, this, &MenuView::sceltaFatta);
    s->addWidget(progetti_);
    s->addWidget(faiErrore());
    scorre_ = new ParteCheScorre(ParteCheScorre::senzaLimite, scorrevole);
    QWidget* fondo = faiComandi();
    for (QWidget* fissa : {testa, static_cast<QWidget*>(riga), numeri, fondo}) parteFissa(fissa);
    for (QWidget* w : {testa, static_cast<QWidget*>(riga), numeri, static_cast<QWidget*>(scorre_), fondo})
        l->addWidget(w);

    // The desktop's quit keys work in the panel as its quit command does.
    auto* tasti = new QShortcut(QKeySequence::Quit, this);
    connect(tasti, &QShortcut::activated, this, dopoScelta([this] { esci_(); }));

    altezzaFissa_ = new AltezzaFissa(this);
    connect(altezzaFissa_, &AltezzaFissa::cambiata, this, [this](double v) {
        fisse_ = v;
        ricalcolaLimite();
    });
    for (auto segnale : {&StatoApp::schedeCambiato, &StatoApp::collegateCambiato, &StatoApp::inControlloCambiato,
                         &StatoApp::erroreCambiato})
        connect(&stato_, segnale, this, &MenuView::aggiorna);
    // "checked just now" would otherwise stay until a card changes.
    orologio_ = new QTimer(this);
    orologio_->setInterval(60 * 1000);
    connect(orologio_, &QTimer::timeout, progetti_, &SezioneProgetti::aggiornaTempi);
    aggiorna();
    ricalcolaLimite();
}

QWidget* MenuView::faiIntestazione() {
    auto* w = new QWidget;
    auto* l = fila(w, 10);
    simbolo_ = new SimboloVelmora(34);
    l->addWidget(simbolo_, 0, Qt::AlignVCenter);
    auto* testi = new QWidget;
    auto* t = colonna(testi, 1);
    titolo_ = new Scritta({}, Stile::Testo::titolo3, QFont::DemiBold);
    riga_ = new Scritta({}, Stile::Testo::corpo, QFont::Normal, Stile::secondario());
    riga_->aCapo();
    t->addWidget(titolo_);
    t->addWidget(riga_);
    l->addWidget(testi, 1, Qt::AlignVCenter);
    return w;
}

QWidget* MenuView::faiContatori() {
    auto* w = new QWidget;
    auto* l = fila(w, 6);
    for (const std::string& titolo : {T::progetti(), T::daControllare(), T::allarmi()}) {
        contatori_.push_back(new Contatore(titolo, 0));
        l->addWidget(contatori_.back(), 1, Qt::AlignVCenter);
    }
    return w;
}

QWidget* MenuView::faiErrore() {
    QHBoxLayout* l = nullptr;
    banner_ = avviso(l, Qt::AlignVCenter);
    testoErrore_ = new Scritta({}, Stile::Testo::richiamo);
    testoErrore_->taglia();
    l->addWidget(testoErrore_, 1, Qt::AlignVCenter);
    l->addSpacing(4);
    chiudiErrore_ = new PulsanteLink(T::chiudiErrore(), [this] { stato_.impostaErrore(std::nullopt); });
    l->addWidget(chiudiErrore_, 0, Qt::AlignVCenter);
    return banner_;
}

QWidget* MenuView::faiComandi() {
    auto* w = new QWidget;
    auto* l = colonna(w, spaziatura);
    // The divider above the commands, in the colour of the controls' frames.
    auto* linea = new Riquadro(Stile::bordo(), 0);
    linea->setObjectName(QStringLiteral("divisore"));
    linea->setFixedHeight(1);
    l->addWidget(linea);
    auto* elenco = new QWidget;
    auto* e = colonna(elenco, 2);
    auto apri = [](void (AppDelegate::*opener)()) {
        return [opener] { conDelegato([opener](AppDelegate& d) { (d.*opener)(); }); };
    };
    const std::pair<std::string, std::function<void()>> voci[] = {
        {"arrow.clockwise", [this] { stato_.aggiorna(); }},
        {"text.book.closed", apri(&AppDelegate::nuovoCanone)},
        {"ruler", apri(&AppDelegate::nuoviLimiti)},
        {"gearshape", apri(&AppDelegate::apriImpostazioni)},
        {"questionmark.circle", apri(&AppDelegate::apriGuida)},
        {"arrow.down.circle", [this] { aggiornamenti_.controllaOra(); }},
        {"power", [this] { esci_(); }},
    };
    const std::string testi[] = {T::controllaDiNuovo(false), T::canone(), T::limiti(), T::impostazioni(),
                                 T::guida(), T::aggiornamenti(), T::esci()};
    for (size_t i = 0; i < std::size(voci); ++i) {
        // "Check again" opens nothing: the panel stays to show the check and its results.
        comandi_.push_back(new Pulsante(testi[i], voci[i].first, i == 0 ? voci[i].second : dopoScelta(voci[i].second)));
        e->addWidget(comandi_.back());
    }
    comandi_.back()->setToolTip(QString::fromStdString(T::testoUscita()));
    l->addWidget(elenco);
    uscita_ = new Scritta(T::testoUscita(), Stile::Testo::richiamo, QFont::Normal, Stile::terziario());
    uscita_->aCapo();
    l->addWidget(uscita_);
    return w;
}

std::function<void()> MenuView::dopoScelta(std::function<void()> azione) {
    return [this, azione = std::move(azione)] {
        emit sceltaFatta();
        azione();
    };
}

void MenuView::aggiorna() {
    const auto nomi = stato_.nomiCollegate();
    simbolo_->impostaColore(nomi.empty() ? Stile::arancio() : Stile::colore());
    titolo_->impostaTesto(T::titolo(!nomi.empty()));
    riga_->impostaTesto(T::riga(nomi));
    const int64_t valori[] = {static_cast<int64_t>(stato_.schede().size()), stato_.totaleDaControllare(),
                              stato_.totaleAllarmi()};
    for (size_t i = 0; i < contatori_.size(); ++i) {
        contatori_[i]->impostaValore(valori[i]);
        contatori_[i]->impostaEvidenzia(i > 0 && valori[i] > 0);
    }
    comandi_.front()->impostaTesto(T::controllaDiNuovo(stato_.inControllo()));
    const auto& e = stato_.errore();
    testoErrore_->impostaTesto(e.value_or(""));
    impostaSuggerimento(testoErrore_, e.value_or(""));
    banner_->setVisible(e.has_value());
}

void MenuView::ricalcolaLimite() {
    const double utile = Schermo::altezzaUtile();
    uscita_->setVisible(utile >= 760);
    const double alto = inFinestra_ ? Schermo::altezzaFinestra(utile) : utile;
    scorre_->impostaLimite(limitePannello(fisse_, alto, Schermo::foto(), Schermo::prova().has_value()));
}

void MenuView::impostaInFinestra(bool inFinestra) {
    inFinestra_ = inFinestra;
    ricalcolaLimite();
}

void MenuView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The screen it opens on may not be the one it was laid out for.
    ricalcolaLimite();
    progetti_->aggiornaTempi();
    orologio_->start();
}

void MenuView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    orologio_->stop();
}

} // namespace velmora
