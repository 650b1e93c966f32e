#include "finestre/vista_smistamento.h"

#include "agenti/ai.h"
#include "finestre/elenca.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/smistamento.h"
#include "finestre/testi_smistamento.h"
#include "kit/colonna.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante_principale.h"
#include "kit/schermo.h"
#include "kit/scritta.h"
#include "kit/tastiera.h"
#include "kit/testo_con_simbolo.h"
#include "stato/stato_app.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace T = TestiSmistamento;
using Fase = Smistamento::Fase;

VistaSmistamento::VistaSmistamento(StatoApp& stato, std::shared_ptr<Smistamento> smistamento, QWidget* parent)
    : QDialog(parent), stato_(stato), smistamento_(std::move(smistamento)) {
    setObjectName(QStringLiteral("vistaSmistamento"));
    setWindowTitle(QString::fromStdString(T::titolo()));
    setFixedSize(600, static_cast<int>(Schermo::altezzaFinestra(520)));
    // Escape stays the sheet's own (its "Close").
    Tastiera::governa(this, false);
    colonna_ = new QVBoxLayout(this);
    colonna_->setContentsMargins(22, 22, 22, 22);
    colonna_->setSpacing(14);
    colonna_->addWidget(new Scritta(T::titolo(), Stile::Testo::titolo2, QFont::DemiBold));
    // The phase's screen goes here, then the flexible space and the bottom row.
    colonna_->addStretch(1);
    auto* fondo = new QHBoxLayout;
    fondo->addStretch(1);
    auto* chiudi = new QPushButton(QString::fromStdString(T::chiudi()));
    chiudi->setAutoDefault(false);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    fondo->addWidget(chiudi);
    colonna_->addLayout(fondo);

    Smistamento* s = smistamento_.get();
    for (auto segnale :
         {&Smistamento::faseCambiato, &Smistamento::vociCambiato, &Smistamento::riassuntoCambiato,
          &Smistamento::messaggioCambiato, &Smistamento::consumoCambiato, &Smistamento::secondiCambiato})
        connect(s, segnale, this, &VistaSmistamento::mostra);
    connect(s, &Smistamento::aiCambiato, this, &VistaSmistamento::mostraAi);
    // Only the screens that offer the agents follow them: an answer being read is never
    // rebuilt (and sent back to its top) for a refresh that ends.
    connect(&stato_, &StatoApp::aiInstallateCambiato, this, [this] {
        if (smistamento_->fase() == Fase::pronto || smistamento_->fase() == Fase::errore) mostra();
    });
    mostra();
}

void VistaSmistamento::mostra() {
    // The old screen goes later: its own button may be what led here.
    if (schermo_) {
        colonna_->removeWidget(schermo_);
        schermo_->hide();
        schermo_->deleteLater();
    }
    scelta_ = nullptr;
    chiedi_ = nullptr;
    switch (smistamento_->fase()) {
    case Fase::pronto:
        schermo_ = prima();
        break;
    case Fase::inCorso:
        schermo_ = inCorso();
        break;
    case Fase::errore:
        schermo_ = errore();
        break;
    case Fase::fatto:
        schermo_ = risultato();
        break;
    }
    colonna_->insertWidget(1, schermo_, smistamento_->fase() == Fase::fatto ? 1000 : 0);
    mostraAi();
}

void VistaSmistamento::mostraAi() {
    if (smistamento_->fase() == Fase::inCorso) {
        // The running screen names the agent.
        if (auto* t = schermo_->findChild<Scritta*>(QStringLiteral("staLeggendo")))
            t->impostaTesto(T::staLeggendo(smistamento_->ai()));
        return;
    }
    if (!scelta_) return;
    const QString ai = QString::fromStdString(smistamento_->ai());
    const QSignalBlocker zitto(scelta_);
    scelta_->setCurrentIndex(scelta_->findData(ai));
    chiedi_->setText(QString::fromStdString(T::chiediA(smistamento_->ai())));
    chiedi_->setEnabled(!ai.isEmpty());
    chiedi_->updateGeometry();
}

QWidget* VistaSmistamento::prima() {
    auto* w = new QWidget;
    auto* l = colonna(w, 12);
    l->addWidget((new Scritta(T::spiega(smistamento_->mandati().size())))->aCapo());

    auto* riga = new QHBoxLayout;
    riga->setSpacing(8);
    riga->addWidget(new Scritta(T::aiDaUsare()));
    scelta_ = new QComboBox;
    scelta_->setObjectName(QStringLiteral("sceltaAi"));
    for (const auto& id : T::offerte(stato_.aiInstallate()))
        scelta_->addItem(QString::fromStdString(AI::nome(id)), QString::fromStdString(id));
    scelta_->setMaximumWidth(300);
    connect(scelta_, &QComboBox::activated, this,
            [this](int i) { smistamento_->impostaAi(scelta_->itemData(i).toString().toStdString()); });
    riga->addWidget(scelta_, 1);
    riga->addStretch(0);
    l->addLayout(riga);

    l->addWidget(new TestoConSimbolo("gauge.with.dots.needle.33percent",
                                     T::consumo(smistamento_->stimaToken()), Stile::Testo::richiamo,
                                     Stile::secondario()));
    chiedi_ = new PulsantePrincipale({}, [this] { smistamento_->chiedi(); });
    l->addWidget(chiedi_, 0, Qt::AlignLeft);
    return w;
}

QWidget* VistaSmistamento::inCorso() {
    auto* w = new QWidget;
    auto* l = colonna(w, 14);
    auto* riga = new QHBoxLayout;
    riga->setSpacing(10);
    auto* giro = new QProgressBar;
    giro->setRange(0, 0);
    giro->setTextVisible(false);
    giro->setFixedSize(60, 10);
    riga->addWidget(giro, 0, Qt::AlignVCenter);
    auto* testo = (new Scritta(T::staLeggendo(smistamento_->ai())))->aCapo();
    testo->setObjectName(QStringLiteral("staLeggendo"));
    riga->addWidget(testo, 1, Qt::AlignVCenter);
    l->addLayout(riga);
    l->addWidget(richiamo(T::diSolito()));
    return w;
}

QWidget* VistaSmistamento::errore() {
    auto* w = new QWidget;
    auto* l = colonna(w, 14);
    l->addWidget(new TestoConSimbolo("exclamationmark.triangle", smistamento_->messaggio(),
                                     Stile::Testo::corpo, Stile::arancio()));
    std::vector<std::string> altre = T::offerte(stato_.aiInstallate());
    std::erase(altre, smistamento_->ai());
    if (altre.empty()) return w;
    l->addWidget(richiamo(T::puoiProvare(), Stile::primario()));
    auto* riga = new QHBoxLayout;
    for (const auto& id : altre) {
        auto* b = new QPushButton(QString::fromStdString(AI::nome(id)));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] {
            smistamento_->impostaAi(id);
            smistamento_->chiedi();
        });
        riga->addWidget(b);
    }
    riga->addStretch(1);
    l->addLayout(riga);
    return w;
}

QWidget* VistaSmistamento::risultato() {
    const Smistamento& s = *smistamento_;
    auto* w = new QWidget;
    auto* l = colonna(w, 12);
    if (!s.riassunto().empty()) l->addWidget((new Scritta(TestiGiudizio::mostrato(s.riassunto())))->aCapo());
    l->addWidget(richiamo(TestiGiudizio::tempoEConsumo(s.secondi(), s.consumo())));
    auto aggiungi = [l](const VoceSmistata& v) {
        auto* b = new QWidget;
        auto* lb = colonna(b, 2);
        auto* file = (new Scritta(TestiGiudizio::mostrato(v.file)))->taglia(0, Qt::ElideMiddle);
        file->setFont(Stile::monospaziato());
        lb->addWidget(file);
        lb->addWidget(richiamo(TestiGiudizio::mostrato(v.spiegazione)));
        l->addWidget(b);
    };
    for (const auto& g : T::gruppi()) {
        // The customisations counted are those the button marks: the files of the question.
        std::vector<VoceSmistata> voci;
        if (g.tipo == "personalizzazione")
            voci = s.personalizzazioni();
        else
            std::copy_if(s.voci().begin(), s.voci().end(), std::back_inserter(voci),
                         [&g](const VoceSmistata& v) { return v.tipo == g.tipo; });
        const Colore colore = g.tipo == "problema" ? Stile::arancio()
                              : g.tipo == "dubbio" ? Stile::secondario()
                                                   : Stile::verde();
        if (!voci.empty()) {
            auto* testa =
                new Scritta(T::testaGruppo(g, voci.size()), Stile::Testo::intestazione, QFont::DemiBold, colore);
            testa->setObjectName(QStringLiteral("gruppo"));
            l->addWidget(testa);
        }
        elenca(l, voci, aggiungi);
        if (g.tipo != "personalizzazione") continue;
        // Said, not dropped: the user sees why the button leaves them.
        const auto altre = s.personalizzazioniNonChieste();
        if (altre.empty()) continue;
        auto* nota = richiamo(T::nonChieste());
        nota->setObjectName(QStringLiteral("nonChieste"));
        l->addWidget(nota);
        elenca(l, altre, aggiungi);
    }
    if (const size_t n = s.personalizzazioni().size(); n > 0) {
        auto* segna = new PulsantePrincipale(T::segnaTutte(n), [this] {
            stato_.segnaTutte(smistamento_->progetto(), smistamento_->proposte());
            accept();
        });
        l->addWidget(segna, 0, Qt::AlignLeft);
    }
    l->addStretch(1);
    return areaCheScorre(w);
}

} // namespace velmora
