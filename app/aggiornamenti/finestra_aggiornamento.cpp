/*
 * Shows one update check in a window, from the search to its result. The state is a single
 * VistaAggiornamento: imposta() stores it and derives every text, button and visible part from it,
 * so the same window can move through the phases and serve later checks. The functions in
 * TestiAggiornamento build the wording from that view alone. Closing by any route ends in
 * closeEvent(), whose chiusa signal tells Aggiornatore that the session is over.
 */
#include "aggiornamenti/finestra_aggiornamento.h"

#include "base/lingua.h"
#include "kit/attesa.h"
#include "kit/scritta.h"
#include "kit/simbolo_velmora.h"
#include "kit/stile.h"
#include "kit/tastiera.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

using Fase = VistaAggiornamento::Fase;
using Problema = FeedAggiornamenti::Esito::Problema;

namespace TestiAggiornamento {

std::string finestra() { return L("Aggiornamenti di Velmora", "Velmora Updates"); }

std::string titolo(const VistaAggiornamento& v) {
    switch (v.fase) {
    case Fase::controllo: return L("Cerco aggiornamenti…", "Checking for updates…");
    case Fase::aggiornato: return L("Velmora è aggiornato", "Velmora is up to date");
    case Fase::nuova: {
        // The release is optional, so its absence leaves the number blank instead of reading an
        // empty optional.
        const std::string n = v.esito.rilascio ? v.esito.rilascio->versione : "";
        return L("È disponibile Velmora " + n, "Velmora " + n + " is available");
    }
    // The error phase leaves the switch for the shared return below; its title is the same for
    // every problem, and testo() gives the details.
    case Fase::errore: break;
    }
    return L("Non riesco a controllare gli aggiornamenti", "Can't check for updates");
}

std::string testo(const VistaAggiornamento& v) {
    const std::string d = FeedAggiornamenti::dominio();
    switch (v.fase) {
    case Fase::controllo:
        return L("Velmora chiede a " + d + " se c'è una versione nuova.",
                 "Velmora is asking " + d + " whether there's a new version.");
    case Fase::aggiornato:
        return L("Hai la versione " + v.versione + ", la più recente.",
                 "You have version " + v.versione + ", the latest one.");
    case Fase::nuova:
        return L("Hai la versione " + v.versione + ". Scarica quella nuova dalla sua pagina e installala quando vuoi.",
                 "You have version " + v.versione +
                     ". Download the new one from its page and install it whenever you like.");
    case Fase::errore: break;
    }
    // Only the error phase gets this far. A status of 404, for example, is quoted as "error 404",
    // while a missing answer uses the connection text at the end.
    switch (v.esito.problema) {
    case Problema::stato: {
        const std::string n = std::to_string(v.esito.stato);
        return L(d + " ha risposto con l'errore " + n + ". Riprova più tardi.",
                 d + " answered with error " + n + ". Try again later.");
    }
    case Problema::nonValido:
        return L("Le informazioni sulla versione nuova non hanno una firma valida, quindi Velmora non le usa.",
                 "The new version's information doesn't carry a valid signature, so Velmora doesn't use it.");
    case Problema::senzaRisposta:
    case Problema::nessuno: break;
    }
    return L(d + " non risponde. Controlla la connessione a Internet e riprova più tardi.",
             d + " isn't answering. Check your Internet connection and try again later.");
}

} // namespace TestiAggiornamento

FinestraAggiornamento::FinestraAggiornamento(std::function<void(const std::string&)> apri, QWidget* parent)
    : QWidget(parent, Qt::Window), apri_(std::move(apri)) {
    Tastiera::governa(this);
    setWindowTitle(QString::fromStdString(TestiAggiornamento::finestra()));
    // Aggiornatore owns the window through a unique_ptr and shows it again for later checks, so
    // closing must only hide it; deletion by Qt would leave that pointer dangling.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedWidth(480);

    // The widgets are created without a parent; they become children of this window, and are
    // deleted with it, when their layouts are attached below.
    titolo_ = new Scritta("", Stile::Testo::intestazione, QFont::DemiBold);
    titolo_->aCapo();
    testo_ = new Scritta("", Stile::Testo::richiamo);
    testo_->aCapo();
    attesa_ = barraDiAttesa();
    titoloNote_ = new Scritta(L("Novità", "What's new"), Stile::Testo::richiamo, QFont::DemiBold);
    note_ = new QPlainTextEdit;
    note_->setReadOnly(true);
    note_->setMaximumHeight(160);
    chiudi_ = new QPushButton;
    scarica_ = new QPushButton(QString::fromStdString(L("Scarica…", "Download…")));
    // While a check runs this is the Cancel button. It does not stop the check: closing ends the
    // session, and Aggiornatore drops a result whose session number no longer matches.
    connect(chiudi_, &QPushButton::clicked, this, &QWidget::close);
    // The page is read from vista_ at the moment of the click, so it belongs to the release now
    // shown. Closing afterwards ends the session just as the other button does.
    connect(scarica_, &QPushButton::clicked, this, [this] {
        if (vista_.esito.rilascio && apri_) apri_(vista_.esito.rilascio->pagina);
        close();
    });

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(chiudi_);
    pulsanti->addWidget(scarica_);

    auto* colonna = new QVBoxLayout;
    colonna->setSpacing(8);
    colonna->addWidget(titolo_);
    colonna->addWidget(testo_);
    colonna->addWidget(attesa_);
    colonna->addSpacing(4);
    colonna->addWidget(titoloNote_);
    colonna->addWidget(note_);
    colonna->addSpacing(6);
    // Texts at the top, buttons at the bottom, whatever the height.
    colonna->addStretch(1);
    colonna->addLayout(pulsanti);

    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(20, 20, 20, 18);
    riga->setSpacing(16);
    riga->addWidget(new SimboloVelmora(56), 0, Qt::AlignTop);
    riga->addLayout(colonna, 1);

    // Applies the initial view, so texts and visibility are consistent before the first real one
    // arrives.
    imposta(vista_);
}

// Replaces the whole view, keeping nothing of the previous phase: notes from an earlier release,
// for example, are emptied as well as hidden.
void FinestraAggiornamento::imposta(const VistaAggiornamento& vista) {
    vista_ = vista;
    titolo_->impostaTesto(TestiAggiornamento::titolo(vista_));
    testo_->impostaTesto(TestiAggiornamento::testo(vista_));
    attesa_->setVisible(vista_.fase == Fase::controllo);
    // Notes are taken only in the new-version phase; in the others the string is empty and both
    // the heading and the box disappear.
    const std::string note = vista_.fase == Fase::nuova && vista_.esito.rilascio ? vista_.esito.rilascio->note() : "";
    titoloNote_->setVisible(!note.empty());
    note_->setVisible(!note.empty());
    // Set as plain text, so any markup in the feed's notes appears literally.
    note_->setPlainText(QString::fromStdString(note));
    const bool nuova = vista_.fase == Fase::nuova;
    chiudi_->setText(QString::fromStdString(vista_.fase == Fase::controllo ? L("Annulla", "Cancel")
                                            : nuova                         ? L("Più tardi", "Later")
                                                                            : std::string("OK")));
    scarica_->setVisible(nuova);
    (nuova ? scarica_ : chiudi_)->setDefault(true);
    (nuova ? chiudi_ : scarica_)->setDefault(false);
    // Comes last because the height depends on which parts are now visible; the width stays fixed
    // at 480.
    adjustSize();
}

std::vector<QPushButton*> FinestraAggiornamento::pulsanti() const {
    std::vector<QPushButton*> r{chiudi_};
    // isVisibleTo() tells whether the button would show along with the window, so the list is
    // right even before the window is on screen, when isVisible() would be false.
    if (scarica_->isVisibleTo(this)) r.push_back(scarica_);
    return r;
}

void FinestraAggiornamento::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Emitted for every close, including the one after a download click. The receiver ignores it
    // when no session is open.
    emit chiusa();
}

} // namespace velmora
