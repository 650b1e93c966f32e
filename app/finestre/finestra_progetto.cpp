/*
 * Builds the window of one project, known only by its id, and keeps it in step with the
 * application state. The widgets are made once, mostly without text; after that the connected
 * state signals all lead to mostra(), which looks the card up again and fills, shows or hides the
 * sections. When the id has no card, a single line takes the place of the whole content. Parts
 * that come and go are handed to Righe as entries of key, signature and builder. Requests leave
 * from here too: one opens an opinion window, another a sorting sheet whose request is shared
 * through smistamento_.
 */
#include "finestre/finestra_progetto.h"

#include "agenti/ai.h"
#include "agenti/collegamenti.h"
#include "agenti/stato_ai.h"
#include "agenti/trevalco.h"
#include "base/json.h"
#include "finestre/giudizio_ai.h"
#include "finestre/riga_copia.h"
#include "finestre/sezione_limiti.h"
#include "finestre/sezione_marchio.h"
#include "finestre/smistamento.h"
#include "finestre/testi_progetto.h"
#include "finestre/vista_smistamento.h"
#include "kit/colonna.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante_semplice.h"
#include "kit/righe.h"
#include "kit/schermo.h"
#include "kit/scritta.h"
#include "kit/sezione_finestra.h"
#include "kit/testo_con_simbolo.h"
#include "piattaforma/applicazioni.h"
#include "stato/app_delegate.h"
#include "stato/stato_app.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace velmora {

namespace T = TestiProgetto;

FinestraProgetto::FinestraProgetto(StatoApp& stato, std::string id, QWidget* parent)
    : QWidget(parent), stato_(stato), id_(std::move(id)) {
    setMinimumSize(640, static_cast<int>(Schermo::altezzaFinestra(520)));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    nonTrovato_ = new Scritta(T::nonTrovato());
    nonTrovato_->setObjectName(QStringLiteral("nonTrovato"));
    nonTrovato_->setMargin(style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    l->addWidget(nonTrovato_, 1, Qt::AlignCenter);

    // faiContenuto() sets the pointers that mostra() dereferences, so it has to run before the
    // first mostra() below. area_ and nonTrovato_ share the layout, and mostra() keeps just one of
    // them visible.
    area_ = areaCheScorre(faiContenuto());
    l->addWidget(area_, 1);

    connect(&stato_, &StatoApp::schedeCambiato, this, &FinestraProgetto::mostra);
    connect(&stato_, &StatoApp::ultimiCambiato, this, &FinestraProgetto::mostra);
    connect(&stato_, &StatoApp::appToolCambiato, this, &FinestraProgetto::mostra);
    connect(&stato_, &StatoApp::toolAccesiCambiato, this, &FinestraProgetto::mostra);
    mostra();
}

// Lays out the sections in reading order, top to bottom, and leaves the project's data out: the
// mostra... methods fill it in. limiti_ and marchio_ are Righe although they hold at most one
// entry, so that their section can be built from its data and replaced when its signature changes.
QWidget* FinestraProgetto::faiContenuto() {
    auto* contenuto = new QWidget;
    auto* l = new QVBoxLayout(contenuto);
    l->setContentsMargins(24, 24, 24, 24);
    l->setSpacing(22);

    auto* testa = new QWidget;
    testa->setObjectName(QStringLiteral("intestazione"));
    auto* lt = colonna(testa, 4);
    nome_ = (new Scritta({}, Stile::Testo::titoloGrande, QFont::DemiBold))->taglia(0, Qt::ElideMiddle);
    confrontato_ = (new Scritta({}, Stile::Testo::corpo, QFont::Normal, Stile::secondario()))->aCapo();
    nato_ = new Scritta({}, Stile::Testo::richiamo, QFont::Normal, Stile::terziario());
    lt->addWidget(nome_);
    lt->addWidget(confrontato_);
    lt->addWidget(nato_);
    l->addWidget(testa);

    auto* presa = new QWidget;
    presa->setObjectName(QStringLiteral("presa"));
    auto* lp = new QHBoxLayout(presa);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(new PulsanteSemplice(T::presaPulsante(), [this] { chiediPresa(); }), 0, Qt::AlignVCenter);
    lp->addWidget(
        (new Scritta(T::presaSpiega(), Stile::Testo::richiamo, QFont::Normal, Stile::secondario()))->aCapo(),
        1, Qt::AlignVCenter);
    l->addWidget(presa);

    tuttoInOrdine_ =
        new TestoConSimbolo("checkmark.circle", T::tuttoInOrdine(), Stile::Testo::corpo, Stile::verde());
    tuttoInOrdine_->setObjectName(QStringLiteral("tuttoInOrdine"));
    l->addWidget(tuttoInOrdine_);

    auto* u = new QWidget;
    auto* lu = colonna(u, 10);
    agente_ = (new Scritta({}, Stile::Testo::corpo, QFont::Normal, Stile::secondario()))->aCapo();
    trevalco_ = new TestoConSimbolo("shield.lefthalf.filled", {});
    apriTrevalco_ = new PulsanteSemplice(T::apriTrevalco(), [this] { apriTrevalco(); });
    lu->addWidget(agente_);
    copia_ = new Righe(0);
    copia_->setObjectName(QStringLiteral("copia"));
    lu->addWidget(copia_);
    lu->addWidget(trevalco_);
    lu->addWidget(apriTrevalco_, 0, Qt::AlignLeft);
    ultimo_ = new SezioneFinestra(T::ultimoTitolo(), u);
    ultimo_->setObjectName(QStringLiteral("ultimo"));
    l->addWidget(ultimo_);

    righeAllarmi_ = new Righe(10);
    allarmi_ = new SezioneFinestra(T::allarmiTitolo(), righeAllarmi_, Stile::arancio());
    allarmi_->setObjectName(QStringLiteral("allarmi"));
    l->addWidget(allarmi_);

    l->addWidget(faiProblemi());
    limiti_ = new Righe(0);
    limiti_->setObjectName(QStringLiteral("limiti"));
    l->addWidget(limiti_);
    marchio_ = new Righe(0);
    marchio_->setObjectName(QStringLiteral("marchio"));
    l->addWidget(marchio_);
    l->addWidget(faiPersi());
    l->addWidget(volute_ = faiScelte("volute", T::voluteSpiega(), righeVolute_));
    l->addWidget(daRivedere_ = faiScelte("daRivedere", T::rivedereSpiega(), righeDaRivedere_));
    // Takes up the spare height, so that a card with few visible sections stays at the top.
    l->addStretch(1);
    return contenuto;
}

// Works from one copy of the card, so the sections that receive it agree with each other;
// mostraUltimo() reads its own entry from the state by id. With no card it stops after swapping
// the two views, and the hidden sections keep their old contents.
void FinestraProgetto::mostra() {
    const auto s = stato_.scheda(id_);
    nonTrovato_->setVisible(!s);
    area_->setVisible(s.has_value());
    if (!s) return;
    mostraIntestazione(*s);
    // A zero count is not enough: before there is an outcome, nothing has been compared and the
    // line stays hidden.
    tuttoInOrdine_->setVisible(s->esito && s->daControllare() == 0);
    mostraUltimo();
    mostraAllarmi(*s);
    mostraProblemi(*s);
    mostraLimiti(*s);
    mostraMarchio(*s);
    mostraPersi(*s);
    // Each list is taken once, so the number in the title and the rows below it come from the same
    // data.
    const auto volute = s->volute(), daRivedere = s->daRivedere();
    volute_->titolo()->impostaTesto(T::voluteTitolo(volute.size()));
    daRivedere_->titolo()->impostaTesto(T::rivedereTitolo(daRivedere.size()));
    mostraScelte(volute_, righeVolute_, volute);
    mostraScelte(daRivedere_, righeDaRivedere_, daRivedere);
}

void FinestraProgetto::mostraIntestazione(const SchedaProgetto& s) {
    nome_->impostaTesto(s.progetto.nome());
    confrontato_->impostaTesto(T::confrontato(s));
    const auto nato = T::natoIl(s);
    nato_->impostaTesto(nato.value_or(""));
    nato_->setVisible(nato.has_value());
}

void FinestraProgetto::mostraUltimo() {
    const auto u = stato_.ultimi().find(id_);
    ultimo_->setVisible(u != stato_.ultimi().end());
    if (u == stato_.ultimi().end()) return;
    agente_->impostaTesto(T::rigaAgente(u->second));
    // Made anew when what it shows changes, also when a saved copy came or went.
    std::vector<Righe::Voce> copia;
    // The builder holds copies of the saved copy and of the id, so it does not depend on the entry
    // in ultimi() staying in place.
    if (const auto& c = u->second.copia)
        copia.push_back({"copia", RigaCopia::modello(*c, id_).firma(),
                         [c = *c, id = id_] { return new RigaCopia(c, id); }});
    copia_->imposta(copia);
    copia_->setVisible(!copia.empty());
    // The line and its button appear together or not at all: with the connection off, or no line
    // returned for the stops, riga stays empty and both are hidden.
    std::optional<std::string> riga;
    if (Collegamenti::acceso("trevalco")) riga = Collegamenti::rigaTrevalco(u->second.fermati);
    trevalco_->testo()->impostaTesto(riga.value_or(""));
    trevalco_->setVisible(riga.has_value());
    apriTrevalco_->setVisible(riga.has_value());
}

void FinestraProgetto::mostraAllarmi(const SchedaProgetto& s) {
    const auto allarmi = s.allarmi();
    allarmi_->setVisible(!allarmi.empty());
    std::vector<Righe::Voce> voci;
    // The key is the position and the signature is the text. If the first of two alarms goes away,
    // the second moves to key "0" with a different signature, and key "1" is no longer in the
    // list.
    for (size_t i = 0; i < allarmi.size(); ++i) {
        const std::string testo = T::testoAllarme(allarmi[i].first, allarmi[i].second);
        voci.push_back({std::to_string(i), testo, [testo] { return (new Scritta(testo))->aCapo(); }});
    }
    righeAllarmi_->imposta(voci);
}

void FinestraProgetto::mostraLimiti(const SchedaProgetto& s) {
    std::vector<Righe::Voce> voci;
    if (!s.limiti.empty())
        voci.push_back({"limiti", Json::json(s.limiti).dump(), [m = s.limiti] { return new SezioneLimiti(m); }});
    limiti_->imposta(voci);
    limiti_->setVisible(!voci.empty());
}

void FinestraProgetto::mostraMarchio(const SchedaProgetto& s) {
    std::vector<Righe::Voce> voci;
    // The section is built from the project as well as the brand, so the path is part of the
    // signature: the same brand under another path counts as changed.
    if (s.marchio && !s.marchio->vuoto())
        voci.push_back({"marchio", unisci({s.progetto.percorso, Json::json(*s.marchio).dump()}),
                        [this, e = *s.marchio, p = s.progetto] { return new SezioneMarchio(stato_, e, p); }});
    marchio_->imposta(voci);
    marchio_->setVisible(!voci.empty());
}

std::optional<ProgettoVelmora> FinestraProgetto::progetto() const {
    const auto s = stato_.scheda(id_);
    if (!s) return std::nullopt;
    return s->progetto;
}

// Does nothing when the state has no application recorded for the tool.
void FinestraProgetto::apriTrevalco() {
    const auto app = stato_.appTool().find("trevalco");
    if (app != stato_.appTool().end()) Piattaforma::apriApplicazione(app->second);
}

void FinestraProgetto::chiediPresa() {
    // Every press is a new request in a window of its own; its preparation starts at once.
    conDelegato([this](AppDelegate& d) {
        // The card is looked up at the press, so the request carries the current project; if the
        // card is gone, no window opens.
        if (const auto s = stato_.scheda(id_)) d.apriGiudizio(GiudizioAI::presa(s->progetto));
    });
}

VistaSmistamento* FinestraProgetto::foglio() const {
    return foglio_;
}

// Opens the sorting sheet for the current comparison; without a card or an outcome there is
// nothing to sort and it returns.
void FinestraProgetto::smista() {
    const auto s = stato_.scheda(id_);
    if (!s || !s->esito) return;
    // The old sheet is closed before smistamento_ is replaced: its finished handler still matches
    // foglio_ at this point, and run later it would drop the new request.
    if (foglio_) foglio_->reject();
    const std::string ai = AI::scelta(StatoAI::aiPreferita(), stato_.aiInstallate());
    smistamento_ = Smistamento::crea(s->progetto, s->esito->confronto,
                                     ai.empty() ? std::nullopt : std::optional<std::string>(ai));
    foglio_ = new VistaSmistamento(stato_, smistamento_, this);
    foglio_->setAttribute(Qt::WA_DeleteOnClose);
    foglio_->setWindowModality(Qt::WindowModal);
    // Closing the sheet lets go of the request; a question still running holds it itself.
    connect(foglio_, &QDialog::finished, this, [this, f = foglio_.data()] {
        // f is only compared, not dereferenced: a sheet that has already been replaced must not
        // release the request of its successor.
        if (foglio_ == f) smistamento_.reset();
    });
    // open() returns at once, so the window goes on receiving state changes while the sheet is up.
    foglio_->open();
}

} // namespace velmora
