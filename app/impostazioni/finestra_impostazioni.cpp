#include "impostazioni/finestra_impostazioni.h"

#include "base/lingua.h"
#include "pannello/app_delegate.h"
#include "pannello/scritta.h"
#include "pannello/sezione_aggiornamenti.h"
#include "pannello/sezione_finestra.h"
#include "pannello/stile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace TestiImpostazioni {
std::string aggiornamenti() { return L("Aggiornamenti", "Updates"); }
std::string guida() { return L("Guida e procedura guidata", "Guide and setup"); }
std::string apriGuida() { return L("Apri la guida", "Open the guide"); }
std::string rifaiProcedura() { return L("Rifai la procedura guidata", "Run the setup guide again"); }
std::string disinstallare() { return L("Disinstallare", "Uninstall"); }
std::string spiegaDisinstalla() {
    return L("Scollega Velmora da tutte le AI, che tornano come prima, e mette l'app nel Cestino. Usa questo "
             "pulsante: se trascini l'app nel Cestino, le AI continuano a cercarla a fine lavoro.",
             "Disconnects Velmora from every AI, which go back to how they were, and moves the app to the Trash. "
             "Use this button: if you drag the app to the Trash, the AIs keep looking for it at the end of work.");
}
std::string disinstalla() { return L("Scollega e disinstalla…", "Disconnect and uninstall…"); }
} // namespace TestiImpostazioni

namespace {

QPushButton* pulsante(const std::string& testo, void (AppDelegate::*azione)()) {
    auto* b = new QPushButton(QString::fromStdString(testo));
    QObject::connect(b, &QPushButton::clicked, [azione] { conDelegato([azione](AppDelegate& d) { (d.*azione)(); }); });
    return b;
}

} // namespace

FinestraImpostazioni::FinestraImpostazioni(StatoApp& stato, Aggiornamenti& aggiornamenti, QWidget* parent)
    : QWidget(parent), stato_(stato) {
    namespace T = TestiImpostazioni;
    guida_ = pulsante(T::apriGuida(), &AppDelegate::apriGuida);
    procedura_ = pulsante(T::rifaiProcedura(), &AppDelegate::apriBenvenuto);
    disinstalla_ = pulsante(T::disinstalla(), &AppDelegate::disinstalla);

    auto* riga = new QWidget;
    auto* r = new QHBoxLayout(riga);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(guida_);
    r->addWidget(procedura_);
    r->addStretch();

    auto* via = new QWidget;
    auto* v = new QVBoxLayout(via);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* spiega = new Scritta(T::spiegaDisinstalla(), Stile::Testo::corpo, QFont::Normal, Stile::secondario());
    spiega->aCapo();
    v->addWidget(spiega);
    v->addWidget(disinstalla_, 0, Qt::AlignLeft);

    auto* contenuto = new QWidget;
    auto* c = new QVBoxLayout(contenuto);
    c->setContentsMargins(24, 24, 24, 24);
    c->setSpacing(24);
    // Each section as high as it needs; the room to spare stays below them.
    for (QWidget* sezione : {new SezioneFinestra(T::aggiornamenti(), new SezioneAggiornamenti(&aggiornamenti)),
                             new SezioneFinestra(T::guida(), riga), new SezioneFinestra(T::disinstallare(), via)})
        c->addWidget(sezione, 0, Qt::AlignTop);
    c->addStretch(1);

    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(contenuto);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
}

} // namespace velmora
