/*
 * Fills the settings window from state held in its members and sends each change back through a
 * service. The constructor reads the stored settings first, then builds the sections from them,
 * and last connects the signals of the application state and the setup model. An action writes to
 * its store, reads the store again into the member, and asks the part showing it to rebuild from
 * that member, so what is on screen follows what was saved. Rebuilding waits for the event loop,
 * because the button that started the action is itself inside the part to be deleted.
 */
#include "impostazioni/finestra_impostazioni.h"

#include "agenti/ai.h"
#include "agenti/collega.h"
#include "agenti/fine_lavoro_log.h"
#include "agenti/stato_ai.h"
#include "aggiornamenti/sezione_aggiornamenti.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/regole.h"
#include "finestre/giudizio_ai.h"
#include "impostazioni/procedura.h"
#include "impostazioni/riga_ai.h"
#include "impostazioni/scelta_cartella.h"
#include "kit/colonna.h"
#include "kit/icona.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante_link.h"
#include "kit/pulsante_principale.h"
#include "kit/pulsante_semplice.h"
#include "kit/riquadro.h"
#include "kit/schermo.h"
#include "kit/scritta.h"
#include "kit/sezione_finestra.h"
#include "kit/stile.h"
#include "piattaforma/parole.h"
#include "piattaforma/piattaforma.h"
#include "stato/app_delegate.h"
#include "stato/avvio.h"
#include "stato/stato_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace velmora {

namespace TestiImpostazioni {
std::string titoloAI() { return L("L'AI che dà i giudizi", "The AI that gives opinions"); }
std::string spiegaAI() {
    return L("Velmora la usa solo quando glielo chiedi («Chiedi all'AI»), e prima ti dice quanto consumerà. Il "
             "controllo a fine lavoro non la usa mai.",
             "Velmora uses it only when you ask («Ask the AI»), and tells you beforehand how much it will use. The "
             "end-of-work check never uses it.");
}
std::string notaAntigravity() {
    return L("Antigravity è più lento e consuma di più; con le versioni gratuite l'uso finisce presto.",
             "Antigravity is slower and uses more; on free plans the allowance runs out quickly.");
}
std::string titoloCollegate() {
    return L("AI collegate al controllo di fine lavoro", "AIs connected to the end-of-work check");
}
std::string applica() { return L("Applica", "Apply"); }
std::string titoloRicollega() {
    return L("Ricollega Velmora per un confronto più preciso", "Reconnect Velmora for a more precise comparison");
}
// Joins the display names with ", " between the two halves of the sentence: two ids give "X, Y",
// one gives "X". An empty list would leave the sentence without names, so collegate() calls it
// only when there are some.
std::string testoRicollega(const std::vector<std::string>& senzaInizio) {
    std::string nomi;
    for (const auto& id : senzaInizio) nomi += (nomi.empty() ? "" : ", ") + FineLavoro::nome(id);
    return L("Nei progetti senza Git, Velmora fa una copia dei file prima che l'AI inizi. Per farlo serve un "
             "collegamento in più all'inizio della sessione, che manca ancora per: ",
             "In projects without Git, Velmora makes a copy of the files before the AI starts. That needs one more "
             "link at the start of the session, still missing for: ") +
           nomi +
           L(". Fino ad allora Velmora confronta con il controllo precedente.",
             ". Until then Velmora compares with the previous check.");
}
std::string ricollega() { return L("Ricollega", "Reconnect"); }
std::string titoloRiferimenti() { return L("Riferimenti e progetti", "References and projects"); }
std::string togli() { return L("Togli", "Remove"); }
std::string nessunProgetto() { return L("nessun progetto", "no projects"); }
std::string mappa(bool haMappa) {
    return haMappa ? L("Rifai la mappa con l'AI…", "Redo the map with AI…")
                   : L("Proponi la mappa con l'AI…", "Suggest the map with AI…");
}
std::string confronto() { return L("Confronto fra AI…", "Comparison between AIs…"); }
std::string spiegaMappa(bool haMappa) {
    return haMappa ? L("Con la mappa approvata: parti fisse, libere e opzionali.",
                       "With the approved map: fixed, free and optional parts.")
                   : L("Senza mappa: Velmora segnala tutte le differenze.", "No map: Velmora reports every difference.");
}
std::string aggiungiRiferimento() {
    return L("Aggiungi un riferimento con i suoi progetti…", "Add a reference with its projects…");
}
std::string sceltaProgetto() {
    return L("Scegli un progetto nato dal riferimento (Annulla per finire).",
             "Choose a project made from the reference (Cancel to finish).");
}
std::string titoloMaiAprire() { return L("Cartelle da non aprire mai", "Folders never to open"); }
std::string spiegaMaiAprire() {
    return L("Velmora non le guarda, non le legge e non le manda mai a un'AI, anche se stanno dentro un progetto.",
             "Velmora never looks at them, reads them or sends them to an AI, even when they're inside a project.");
}
std::string aggiungiCartella() { return L("Aggiungi una cartella…", "Add a folder…"); }
std::string sceltaMaiAprire() {
    return L("Scegli la cartella che Velmora non deve aprire mai.", "Choose the folder Velmora must never open.");
}
// The path is appended after the translation, so it stands last in both languages.
std::string cartellaInesistente(const std::string& percorso) {
    return L("Questa cartella non esiste, quindi non l'ho aggiunta: ",
             "This folder doesn't exist, so I didn't add it: ") +
           percorso;
}
std::string titoloAvvio() { return L("Avvio", "Startup"); }
std::string accensione() { return L(Piattaforma::parola(Piattaforma::Parola::accensione)); }
std::string avvioFallito(const std::string& errore) {
    return L("Non ci sono riuscito: ", "That didn't work: ") + errore;
}
std::string aggiornamenti() { return L("Aggiornamenti", "Updates"); }
std::string guida() { return L("Guida e procedura guidata", "Guide and setup"); }
std::string apriGuida() { return L("Apri la guida", "Open the guide"); }
std::string rifaiProcedura() { return L("Rifai la procedura guidata", "Run the setup guide again"); }
std::string disinstallare() { return L("Disinstallare", "Uninstall"); }
// The last sentence comes from the platform layer, which words it for the system in use.
std::string spiegaDisinstalla() {
    return L("Scollega Velmora da tutte le AI, che tornano come prima, e mette l'app nel Cestino. ",
             "Disconnects Velmora from every AI, which go back to how they were, and moves the app to the Trash. ") +
           L(Piattaforma::parola(Piattaforma::Parola::disinstallaComeSi));
}
std::string disinstalla() { return L("Scollega e disinstalla…", "Disconnect and uninstall…"); }
} // namespace TestiImpostazioni

namespace ModelloImpostazioni {

namespace {
// This order decides both the picker's items and the default agent. An installed agent whose id is
// not listed here does not appear in the picker.
const std::vector<std::string> ordine{"claude", "codex", "gemini", "cursor"};
}

// Walks the fixed order, not the map, whose keys are alphabetical: with cursor and gemini
// installed the map yields cursor first, the result has gemini first. An id without a display name
// is shown as the id itself.
std::vector<std::pair<std::string, std::string>> voci(const std::map<std::string, std::string>& aiInstallate) {
    std::vector<std::pair<std::string, std::string>> r;
    for (const auto& id : ordine) {
        if (!aiInstallate.contains(id)) continue;
        auto n = AI::nomi().find(id);
        r.emplace_back(id, n == AI::nomi().end() ? id : n->second);
    }
    return r;
}

// Follows the order of voci(): with only gemini and cursor installed the default is "gemini".
std::string predefinita(const std::map<std::string, std::string>& aiInstallate) {
    auto v = voci(aiInstallate);
    return v.empty() ? "" : v.front().first;
}

// The key is the reference's path, so a label can be made even for a key the registry lacks. For
// the key "/lavoro/base", a map named "Comune" gives "Comune (base)"; a missing map, or one with
// an empty name, gives "base". The map is loaded again at each call.
std::string nomeRiferimento(const std::string& chiave, const std::map<std::string, InfoRiferimento>& riferimenti) {
    const std::string cartella = Percorso::nome(chiave);
    auto it = riferimenti.find(chiave);
    if (it == riferimenti.end() || !it->second.mappa) return cartella;
    const std::string nome = Regole::carica(it->second.mappa).nome;
    return nome.empty() ? cartella : nome + " (" + cartella + ")";
}

// A card belongs to the reference when its stored reference equals the key character by character;
// nothing is normalised here, so both must be written the same way.
std::vector<std::string> derivati(const std::string& chiave, const std::vector<SchedaProgetto>& schede) {
    std::vector<std::string> r;
    for (const auto& s : schede)
        if (s.progetto.riferimento == chiave) r.push_back(s.progetto.percorso);
    return r;
}

// Uses the same match as derivati(), but collects names to show instead of paths to work on.
std::string progetti(const std::string& chiave, const std::vector<SchedaProgetto>& schede) {
    std::string r;
    for (const auto& s : schede)
        if (s.progetto.riferimento == chiave) r += (r.empty() ? "" : ", ") + s.progetto.nome();
    return r.empty() ? TestiImpostazioni::nessunProgetto() : r;
}

// An empty home leaves the path whole; without that guard the prefix tested below would be just
// "/", and every absolute path would gain a "~".
std::string breve(const std::string& percorso, const std::string& casa) {
    // Only the home folder itself and what lies inside it: "/home/anna" must not turn
    // "/home/annalisa" into "~lisa".
    if (casa.empty() || casa == "/") return percorso;
    if (percorso == casa) return "~";
    // The cut leaves the slash in place: with the home "/home/anna", 10 characters long,
    // "/home/anna/doc" becomes "~" plus "/doc".
    if (percorso.starts_with(casa + "/")) return "~" + percorso.substr(casa.size());
    return percorso;
}

} // namespace ModelloImpostazioni

namespace T = TestiImpostazioni;
namespace M = ModelloImpostazioni;

namespace {

// The window's own text size: every text that sets none of its own.
constexpr double testo = 14;

Scritta* aCapo(const std::string& t, double punti = testo, Colore colore = Stile::secondario()) {
    return (new Scritta(t, punti, QFont::Normal, std::move(colore)))->aCapo();
}

// A symbol before a one-line text, cut in the middle when the row is too narrow.
QWidget* conSimbolo(const std::string& simbolo, const std::string& t, QFont::Weight peso, Colore colore) {
    auto* w = new QWidget;
    auto* l = fila(w, 6);
    auto* s = new Scritta(t, testo, peso, colore);
    s->taglia(0, Qt::ElideMiddle);
    // The text is made before the symbol, though it stands after it, because the symbol takes its
    // size from the text's font: a line height of 18 gives a symbol of 16.
    l->addWidget(new Icona(simbolo, colore, s->fontMetrics().height() - 2), 0, Qt::AlignVCenter);
    l->addWidget(s, 1, Qt::AlignVCenter);
    return w;
}

// A row of views from the left, room to spare on the right.
QWidget* riga(const std::vector<QWidget*>& viste, int spazio = 8) {
    auto* w = new QWidget;
    auto* l = fila(w, spazio);
    for (QWidget* v : viste) l->addWidget(v, 0, Qt::AlignVCenter);
    l->addStretch(1);
    return w;
}

// A row: the label stretched, the link at the right.
QWidget* conLink(QWidget* etichetta, QWidget* link) {
    auto* w = new QWidget;
    auto* l = fila(w, 8);
    l->addWidget(etichetta, 1, Qt::AlignVCenter);
    l->addWidget(link, 0, Qt::AlignVCenter);
    return w;
}

// The parts become children of the returned widget, so deleting the block deletes them too. Parte
// relies on this to drop a whole list with one delete.
QWidget* blocco(const std::vector<QWidget*>& parti, int spazio) {
    auto* w = new QWidget;
    auto* l = colonna(w, spazio);
    for (QWidget* p : parti) l->addWidget(p);
    return w;
}

// Keeps the member pointer by value and looks for the delegate only at the click, so the button
// can be made before there is one.
QPushButton* delDelegato(const std::string& t, void (AppDelegate::*azione)()) {
    return new PulsanteSemplice(t, [azione] { conDelegato([azione](AppDelegate& d) { (d.*azione)(); }); });
}

} // namespace

// Holds a recipe, not data: each rebuild calls it afresh and it reads the window's members as they
// are then. An action therefore has to update those members before control returns to the event
// loop.
class FinestraImpostazioni::Parte : public QWidget {
  public:
    // The recipe already runs here, inside the constructor, so everything it reads must be set
    // before the part is created.
    explicit Parte(std::function<QWidget*()> fai) : fai_(std::move(fai)) {
        colonna(this, 0);
        rifai();
    }
    void segui() {
        // Several requests before the timer fires become one rebuild: if the agents and the
        // message change in the same turn, the section is made again once.
        if (previsto_) return;
        previsto_ = true;
        // Passing the part as the timer's context cancels the call if the part is destroyed first.
        QTimer::singleShot(0, this, [this] { rifai(); });
    }

  private:
    void rifai() {
        // Cleared before the recipe runs, so a change announced during the rebuild schedules
        // another one instead of being lost.
        previsto_ = false;
        // takeAt() hands over only the layout item, so the widget needs its own delete. The widget
        // goes first, since it is reached through the item. This immediate delete is why rifai()
        // must not be called from a click inside the part.
        while (QLayoutItem* v = layout()->takeAt(0)) {
            delete v->widget();
            delete v;
        }
        // An empty list takes no room, so the section's spacing is not doubled.
        QWidget* nuovo = fai_();
        // Calling hide() on a part that starts empty also matters: a child hidden explicitly stays
        // hidden when its window is shown, so the empty part leaves no gap.
        if (!nuovo)
            hide();
        else if (parentWidget())
            show(); // not before it has a parent, which would make it a window of its own
        if (nuovo) layout()->addWidget(nuovo);
    }
    // Returns a new widget without a parent, which the layout then takes over, or null when there
    // is nothing to show.
    std::function<QWidget*()> fai_;
    // True from the first segui() until the rebuild it asked for begins.
    bool previsto_ = false;
};

FinestraImpostazioni::FinestraImpostazioni(StatoApp& stato, Aggiornamenti& aggiornamenti, Procedura* procedura,
                                           Servizi servizi, QWidget* parent)
    : QWidget(parent), stato_(stato), procedura_(procedura ? *procedura : Procedura::shared()),
      s_(std::move(servizi)) {
    // The missing services are filled in once here, so the rest of the class can call the picker
    // and dereference `installata` without checking.
    if (!s_.sceltaCartella) s_.sceltaCartella = [](const std::string& m) { return sceltaCartella(m); };
    if (!s_.installata) s_.installata = Avvio::possibile();
    // These reads come before any widget: the parts run their recipes while being constructed, and
    // the picker selects its item from aiPreferita_. An empty string stands for no stored agent.
    aiPreferita_ = StatoAI::aiPreferita().value_or("");
    maiAprire_ = Impostazioni::elencoMaiAprire();
    riferimenti_ = FineLavoro::riferimenti();
    avvio_ = Avvio::attivo();
    // The pictures of the screenshot run show no relink box, whatever the home holds.
    if (!std::getenv("VELMORA_FOTO_TEMA")) senzaInizio_ = Collega::senzaInizio(Piattaforma::casa());

    setFont(Stile::carattere(testo));
    misuraMinima();

    collegate_ = new Parte([this] { return collegate(); });
    riferimentiParte_ = new Parte([this] { return elencoRiferimenti(); });
    maiAprireParte_ = new Parte([this] { return elencoMaiAprire(); });
    altriTool_ = new SezioneAltriTool(stato_, s_.altriTool);

    // Startup.
    casellaAvvio_ = new QCheckBox(QString::fromStdString(T::accensione()));
    casellaAvvio_->setChecked(avvio_);
    casellaAvvio_->setEnabled(*s_.installata);
    // Uses clicked, not toggled: it fires for the user's click but not for setChecked(), so
    // impostaAvvio() can correct the box without calling itself again.
    connect(casellaAvvio_, &QCheckBox::clicked, this, [this](bool v) { impostaAvvio(v); });
    testoErroreAvvio_ = aCapo("", testo, Stile::arancio());
    testoErroreAvvio_->hide();
    auto* soloInstallata = aCapo(Avvio::soloInstallata(), Stile::Testo::richiamo, Stile::secondario());
    // The note explains why the switch is disabled, so it shows only in a copy that is not
    // installed.
    if (*s_.installata) soloInstallata->hide();

    guida_ = delDelegato(T::apriGuida(), &AppDelegate::apriGuida);
    rifai_ = delDelegato(T::rifaiProcedura(), &AppDelegate::apriBenvenuto);
    disinstalla_ = delDelegato(T::disinstalla(), &AppDelegate::disinstalla);

    auto* aggiungiMai = new PulsanteSemplice(T::aggiungiCartella(), [this] { aggiungiMaiAprire(); });
    auto* aggiungiRif = new PulsanteSemplice(T::aggiungiRiferimento(), [this] { aggiungiRiferimento(); });

    contenuto_ = new QWidget;
    auto* c = colonna(contenuto_, 26, 26);
    // The order of this list is the order on screen. Its elements are built left to right before
    // the first one is added, and they wrap the parts and buttons made above, which must therefore
    // exist by now. sezioneAI() also creates the picker here.
    for (QWidget* sezione : {
             new SezioneFinestra(T::titoloAI(), sezioneAI()),
             new SezioneFinestra(T::titoloCollegate(), collegate_),
             new SezioneFinestra(T::titoloRiferimenti(), blocco({riferimentiParte_, riga({aggiungiRif})}, 10)),
             new SezioneFinestra(T::titoloMaiAprire(),
                                 blocco({aCapo(T::spiegaMaiAprire()), maiAprireParte_, riga({aggiungiMai})}, 10)),
             new SezioneFinestra(TestiAltriTool::titolo(), altriTool_),
             new SezioneFinestra(T::aggiornamenti(), new SezioneAggiornamenti(&aggiornamenti, testo)),
             new SezioneFinestra(T::titoloAvvio(), blocco({casellaAvvio_, soloInstallata, testoErroreAvvio_}, 6)),
             new SezioneFinestra(T::guida(), riga({guida_, rifai_})),
             new SezioneFinestra(T::disinstallare(),
                                 blocco({aCapo(T::spiegaDisinstalla()), riga({disinstalla_})}, 10)),
         })
        c->addWidget(sezione);
    // Takes the spare height, so that the sections stay together at the top when the window is
    // taller than they are.
    c->addStretch(1);

    auto* l = colonna(this, 0);
    l->addWidget(areaCheScorre(contenuto_));

    // Connected only now because rifaiVoci() uses the picker without a null check, and the picker
    // was made with the sections above.
    connect(&stato_, &StatoApp::aiInstallateCambiato, this, &FinestraImpostazioni::rifaiVoci);
    connect(&stato_, &StatoApp::schedeCambiato, riferimentiParte_, [this] { riferimentiParte_->segui(); });
    // The agents' rows and the setup message are in the same part, so either signal rebuilds it;
    // segui() merges the two when they come together.
    for (auto segnale : {&Procedura::aiCambiato, &Procedura::messaggioCambiato})
        connect(&procedura_, segnale, collegate_, [this] { collegate_->segui(); });
}

QWidget* FinestraImpostazioni::sezioneAI() {
    sceltaAI_ = new QComboBox;
    sceltaAI_->setMaximumWidth(260);
    sceltaAI_->setMinimumWidth(200);
    // Its label is hidden: the section's title names it.
    sceltaAI_->setAccessibleName(QString::fromStdString(T::titoloAI()));
    // activated fires only when the user picks an item, so refilling the list or moving the
    // selection from code never stores a choice. The id travels as the item's data; the visible
    // text is only the name.
    connect(sceltaAI_, &QComboBox::activated, this,
            [this](int i) { scegliAI(sceltaAI_->itemData(i).toString().toStdString()); });
    rifaiVoci();
    return blocco({aCapo(T::spiegaAI()), riga({sceltaAI_}),
                   aCapo(T::notaAntigravity(), Stile::Testo::richiamo, Stile::terziario())},
                  10);
}

void FinestraImpostazioni::rifaiVoci() {
    // Clearing and refilling move the current index several times; the blocker keeps those passing
    // states from being announced as changes.
    const QSignalBlocker fermo(sceltaAI_);
    sceltaAI_->clear();
    for (const auto& [id, nome] : M::voci(stato_.aiInstallate()))
        sceltaAI_->addItem(QString::fromStdString(nome), QString::fromStdString(id));
    // A stored agent that is no longer installed stays chosen, shown as no item.
    sceltaAI_->setCurrentIndex(sceltaAI_->findData(QString::fromStdString(aiPreferita_)));
}

// The member changes before the write, so the choice holds for this window even if saving fails.
// An empty id is passed to the store as no preference.
void FinestraImpostazioni::scegliAI(const std::string& id) {
    aiPreferita_ = id;
    try {
        StatoAI::aiPreferita(id.empty() ? std::nullopt : std::optional(id));
    } catch (const Base::ErroreScrittura&) {
        // The picker shows the choice; the store keeps the old one, read again next start.
    }
    // The picker already shows the choice when the user made it there, but apparsa() also calls
    // this method with the default, and then the selection has to be moved here.
    const QSignalBlocker fermo(sceltaAI_);
    sceltaAI_->setCurrentIndex(sceltaAI_->findData(QString::fromStdString(aiPreferita_)));
}

QWidget* FinestraImpostazioni::collegate() {
    Procedura& p = procedura_;
    std::vector<QWidget*> parti;
    // Holds the place until the setup model has its list of agents; aiCambiato then rebuilds the
    // part with their rows.
    if (p.ai().empty()) parti.push_back(attesaAgenti());
    // An agent the user has not chosen for or against shows as it is: chosen when connected.
    for (const auto& info : p.ai()) parti.push_back(rigaDelModello(info, p, info.collegata));
    auto* applica = new QWidget;
    auto* a = fila(applica, 12);
    // Not the window's default: it rewrites the agents' settings.
    a->addWidget(new PulsantePrincipale(T::applica(), [this] { procedura_.collegaScelte(); }), 0, Qt::AlignVCenter);
    // The message takes the rest of the row; without one, the stretch does, which keeps the button
    // at the left.
    if (p.messaggio())
        a->addWidget(richiamo(*p.messaggio(), Stile::rosso()), 1, Qt::AlignVCenter);
    else
        a->addStretch(1);
    parti.push_back(applica);

    // The extra steps appear only while codex is listed, connected and `partita` is false.
    // Comparing with end() comes first, because the list may not contain codex at all.
    auto codex = std::find_if(p.ai().begin(), p.ai().end(), [](const InfoAI& i) { return i.id == "codex"; });
    if (codex != p.ai().end() && codex->collegata && !codex->partita) parti.push_back(new PassiCodex(testo));

    // A failed relink stays in view even when the list read again is empty (an agent's
    // file that no longer reads no longer counts as ours), so the failure is never hidden.
    if (!senzaInizio_.empty() || erroreRicollega_) {
        auto* box = new Riquadro(Stile::secondario().conOpacita(0.08), 8);
        auto* b = colonna(box, 6, 10);
        b->addWidget(new Scritta(T::titoloRicollega(), testo, QFont::Medium));
        // With an empty list and a remaining error the box shows just its title and the error:
        // there is no agent to name, and so no button to try again either.
        if (!senzaInizio_.empty()) b->addWidget(richiamo(T::testoRicollega(senzaInizio_)));
        if (std::find(senzaInizio_.begin(), senzaInizio_.end(), "codex") != senzaInizio_.end())
            b->addWidget(richiamo(AvvisoCodex::testo("Velmora")));
        auto* r = new QWidget;
        auto* rl = fila(r, 10);
        if (!senzaInizio_.empty())
            rl->addWidget(new PulsanteSemplice(T::ricollega(), [this] { ricollega(); }), 0, Qt::AlignVCenter);
        if (erroreRicollega_)
            rl->addWidget(richiamo(*erroreRicollega_, Stile::rosso()), 1, Qt::AlignVCenter);
        else
            rl->addStretch(1);
        b->addWidget(r);
        parti.push_back(box);
    }
    return blocco(parti, 10);
}

QWidget* FinestraImpostazioni::elencoRiferimenti() {
    std::vector<QWidget*> parti;
    // The registry's keys are its map's, in ascending order.
    for (const auto& [chiave, info] : riferimenti_) {
        const bool haMappa = info.mappa.has_value();
        // Each handler keeps its own copy of the key. togliRiferimento() replaces the whole map
        // during the click, and a reference to the map's key would then dangle.
        const std::string k = chiave;
        auto* togli = new PulsanteLink(T::togli(), [this, k] { togliRiferimento(k); });
        togli->setFont(Stile::carattere(testo));
        parti.push_back(blocco(
            {conLink(conSimbolo("square.stack.3d.up", M::nomeRiferimento(chiave, riferimenti_), QFont::Medium,
                                Stile::primario()),
                     togli),
             richiamo(M::progetti(chiave, stato_.schede())),
             riga({new PulsanteSemplice(T::mappa(haMappa), [this, k] { chiediMappa(k); }),
                   new PulsanteSemplice(T::confronto(), [this, k] { chiediConfronto(k); })}),
             richiamo(T::spiegaMappa(haMappa), Stile::terziario())},
            4));
    }
    // Null, not an empty block, tells Parte to hide itself.
    return parti.empty() ? nullptr : blocco(parti, 14);
}

QWidget* FinestraImpostazioni::elencoMaiAprire() {
    std::vector<QWidget*> parti;
    const std::string casa = Piattaforma::casa();
    for (const auto& p : maiAprire_) {
        // The row shows the shortened path, but the handler keeps the full one, which is what the
        // stored list has to be searched for.
        auto* togli = new PulsanteLink(T::togli(), [this, p] { togliMaiAprire(p); });
        togli->setFont(Stile::carattere(testo));
        parti.push_back(conLink(conSimbolo("lock", M::breve(p, casa), QFont::Normal, Stile::primario()), togli));
    }
    // The error counts as a row, so the part becomes visible to show it even when the list is
    // empty.
    if (erroreMaiAprire_) parti.push_back(richiamo(*erroreMaiAprire_, Stile::rosso()));
    return parti.empty() ? nullptr : blocco(parti, 6);
}

// When this widget is itself the window, or the window around it has no layout, only its own
// minimum changes.
void FinestraImpostazioni::misuraMinima() {
    setMinimumSize(620, static_cast<int>(std::lround(Schermo::altezzaFinestra(600))));
    // The window around takes the new minimum now, before it is fitted to the screen.
    if (QWidget* w = window(); w != this && w->layout()) w->layout()->activate();
}

// Qt also sends this event when a minimised window comes back, so apparsa() runs more than once in
// the window's life and must bear repeating.
void FinestraImpostazioni::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    apparsa();
}

void FinestraImpostazioni::apparsa() {
    // The first time an agent is available and none is chosen, the default is chosen and stored as
    // if the user had picked it. With no agent installed nothing is stored, and the next showing
    // tries again.
    if (aiPreferita_.empty()) {
        const std::string prima = M::predefinita(stato_.aiInstallate());
        if (!prima.empty()) scegliAI(prima);
    }
    // The new list is not used here: it reaches the section through the model's aiCambiato signal.
    procedura_.rileggiAI();
    stato_.aggiornaTool();
}

void FinestraImpostazioni::ricollega() {
    try {
        Collega::collega(senzaInizio_, StatoApp::programmaHook(), {.casa = Piattaforma::casa()});
        // Reached only when the call above did not throw, so an earlier error disappears only
        // after a relink that worked.
        erroreRicollega_.reset();
    } catch (const std::exception& e) {
        erroreRicollega_ = e.what();
    }
    // Read again after a failure too, so the box names the agents still without the link now, not
    // those missing before the attempt.
    senzaInizio_ = Collega::senzaInizio(Piattaforma::casa());
    collegate_->segui();
    stato_.aggiorna();
}

// `chiave` refers to the string kept by the clicked button's handler. It stays valid to the end
// because segui() puts off the rebuild that deletes the button.
void FinestraImpostazioni::togliRiferimento(const std::string& chiave) {
    try {
        Impostazioni::togliRiferimento(chiave);
    } catch (const Base::ErroreScrittura&) {
        // The list read again below shows what was really saved.
    }
    riferimenti_ = FineLavoro::riferimenti();
    riferimentiParte_->segui();
    stato_.aggiorna();
}

// The project folders come from the cards as they are at the click, not from the moment the button
// was made. Without an application delegate the request ends with no effect.
void FinestraImpostazioni::chiediMappa(const std::string& chiave) {
    auto derivati = M::derivati(chiave, stato_.schede());
    if (!AppDelegate::shared()) return;
    AppDelegate::shared()->apriGiudizio(
        GiudizioAI::mappa(chiave, M::nomeRiferimento(chiave, riferimenti_), std::move(derivati)));
}

void FinestraImpostazioni::chiediConfronto(const std::string& chiave) {
    auto derivati = M::derivati(chiave, stato_.schede());
    if (!AppDelegate::shared()) return;
    AppDelegate::shared()->apriGiudizio(
        GiudizioAI::confronto(chiave, M::nomeRiferimento(chiave, riferimenti_), std::move(derivati)));
}

void FinestraImpostazioni::aggiungiRiferimento() {
    Procedura& p = procedura_;
    // Cancelling the reference picker ends the action, also while the setup model still
    // holds a reference from an earlier run: the user asked for none now.
    bool scelto = false;
    // A witness for this one call: the signal arrives while the picker call is still running and
    // sets the local flag. The flag is captured by reference, so the connection must be cut before
    // this method returns.
    const auto segui = connect(&p, &Procedura::riferimentoCambiato, this, [&scelto] { scelto = true; });
    p.scegliRiferimento();
    disconnect(segui);
    if (!scelto || !p.riferimento()) return;
    // The picker opens again after each folder, and Cancel, which returns no value, ends the loop.
    // Picking two folders thus takes three openings.
    while (auto progetto = s_.sceltaCartella(T::sceltaProgetto())) {
        p.aggiungiProgetto(*progetto);
    }
    // Saved once, after the last folder; cancelling straight away still reaches this line, with no
    // project added in this run.
    p.salvaProgetti();
    riferimenti_ = FineLavoro::riferimenti();
    riferimentiParte_->segui();
}

void FinestraImpostazioni::aggiungiMaiAprire() {
    const auto cartella = s_.sceltaCartella(T::sceltaMaiAprire());
    if (!cartella) return;
    // A folder that is not there (gone since it was picked, or a dangling link) would
    // guard nothing: say so instead of storing it.
    std::error_code e;
    // The error_code form does not throw: a folder that is missing or cannot be examined gives
    // false and takes the refusal branch. Links are followed, so a link to an existing folder is
    // accepted.
    if (!std::filesystem::is_directory(*cartella, e)) {
        erroreMaiAprire_ = T::cartellaInesistente(*cartella);
    } else {
        erroreMaiAprire_.reset();
        try {
            Impostazioni::aggiungiMaiAprire(*cartella);
        } catch (const Base::ErroreScrittura&) {
            // The list read again below shows what was really saved.
        }
    }
    // Runs for a refused folder as well: the list has not changed, but the part must be rebuilt to
    // show the error.
    maiAprire_ = Impostazioni::elencoMaiAprire();
    maiAprireParte_->segui();
}

void FinestraImpostazioni::togliMaiAprire(const std::string& percorso) {
    try {
        Impostazioni::togliMaiAprire(percorso);
    } catch (const Base::ErroreScrittura&) {
    }
    // The error is about an earlier attempt to add a folder; once the user has moved on to
    // removing one it would be out of date.
    erroreMaiAprire_.reset();
    maiAprire_ = Impostazioni::elencoMaiAprire();
    maiAprireParte_->segui();
}

void FinestraImpostazioni::impostaAvvio(bool acceso) {
    // A copy that is not installed never registers itself.
    if (!*s_.installata) {
        // A check box flips before it reports the click, so refusing the change means putting it
        // back to the state last known.
        casellaAvvio_->setChecked(avvio_);
        return;
    }
    try {
        Avvio::imposta(acceso);
        // Set only once the change has gone through; if imposta() throws, this line is skipped and
        // the handler decides the value.
        avvio_ = acceso;
        erroreAvvio_.reset();
    } catch (const Base::ErroreScrittura& e) {
        // After a failure the real state is asked for, not assumed. If the user turns the switch
        // on, the write fails and attivo() says false, the box goes back to off and the error
        // appears below it.
        avvio_ = Avvio::attivo();
        erroreAvvio_ = T::avvioFallito(e.what());
    }
    casellaAvvio_->setChecked(avvio_);
    testoErroreAvvio_->impostaTesto(erroreAvvio_.value_or(""));
    testoErroreAvvio_->setVisible(erroreAvvio_.has_value());
}

} // namespace velmora
