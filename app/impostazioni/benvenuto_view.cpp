#include "impostazioni/benvenuto_view.h"

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/feed_aggiornamenti.h"
#include "base/errore.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "impostazioni/procedura.h"
#include "impostazioni/riga_ai.h"
#include "kit/icona.h"
#include "kit/pulsante_link.h"
#include "kit/pulsante_principale.h"
#include "kit/scritta.h"
#include "kit/simbolo_velmora.h"
#include "kit/stile.h"
#include "kit/tastiera.h"
#include "piattaforma/parole.h"
#include "stato/avvio.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace TestiBenvenuto {

std::vector<std::string> titoli() {
    if (Lingua::italiano()) return {"Benvenuto", "AI", "Progetti", "Prova", "Fatto"};
    return {"Welcome", "AIs", "Projects", "Test", "Done"};
}

std::string voce(size_t i) {
    return std::to_string(i + 1) + ". " + titoli().at(i);
}

std::string indietro() {
    return L("Indietro", "Back");
}

std::string avanti(int64_t passo) {
    if (passo == 1) return L("Collega le AI scelte", "Connect the selected AIs");
    if (passo == 4) return L("Inizia", "Start");
    return L("Avanti", "Next");
}

std::string titoloBenvenuto() {
    return L("Controlla il lavoro fatto dalle tue AI", "Check the work your AIs have done");
}

std::string introBenvenuto() {
    return L("Le AI lavorano in fretta, ma non sempre seguono il modello da cui il progetto è nato, e ognuna "
             "fa a modo "
             "suo. Velmora fa quattro cose:",
             "AIs work fast, but they don't always follow the model the project came from, and each does "
             "things its "
             "own way. Velmora does four things:");
}

std::vector<Punto> puntiBenvenuto() {
    return {
        {"checkmark.shield", L("Controlla a fine lavoro", "Checks at the end of work"),
         L("quando un'AI finisce, guarda se il progetto è ancora in linea con il suo riferimento e ti avvisa "
           "solo per "
           "le novità.",
           "when an AI finishes, it checks whether the project is still in line with its reference and warns "
           "you only "
           "about new things.")},
        {"hand.raised", L("Distingue le scelte dagli errori", "Tells choices from mistakes"),
         L("una differenza voluta la segni una volta: resta in vista, ma non torna come errore.",
           "you mark an intended difference once: it stays in view, but doesn't come back as a mistake.")},
        {"arrow.uturn.backward.circle", L("Trova quello che è rimasto indietro", "Finds what fell behind"),
         L("gli aggiornamenti del riferimento che un progetto non ha ricevuto, e le novità segnate "
           "«applicata» nel "
           "quaderno di Solvenna che nei file non ci sono.",
           "reference updates a project didn't get, and changes marked «applied» in Solvenna's notebook that "
           "aren't "
           "in the files.")},
        {"sparkles", L("Ti fa spiegare il lavoro dall'AI", "Lets the AI explain the work"),
         L("solo quando lo chiedi, con l'AI che hai già: quali differenze sono normali, cosa è fragile, chi "
           "ha fatto "
           "cosa.",
           "only when you ask, using the AI you already have: which differences are normal, what is fragile, "
           "who did "
           "what.")},
    };
}

std::string notaBenvenuto() {
    return L("Velmora legge e basta: non corregge niente e non manda i tuoi file a nessuno. ",
             "Velmora only reads: it changes nothing and sends your files to nobody. ") +
           L(Piattaforma::parola(Piattaforma::Parola::passwordRestano));
}

std::string titoloAI() {
    return L("Quali AI usi?", "Which AIs do you use?");
}

std::string testoAI() {
    return L(Piattaforma::parola(Piattaforma::Parola::aiCercate)) +
           L(" Premendo il pulsante, Velmora si collega a ciascuna: prima salva una copia delle sue impostazioni, "
             "poi aggiunge solo la sua voce, senza toccare il resto.",
             " When you press the button, Velmora connects to each one: first it saves a copy of its settings, "
             "then it adds only its own entry, without touching anything else.");
}

std::string titoloProgetti() {
    return L("Cosa deve controllare?", "What should it check?");
}

std::string testoProgetti() {
    return L(
        "Il riferimento è il modello comune: per esempio la bibbia di una serie di libri, la guida del tuo "
        "marchio, il modello dei tuoi corsi o il core dei tuoi siti. I progetti sono le cartelle nate da lì: "
        "i "
        "libri, i materiali, i corsi, i siti. Velmora confronta ogni progetto con il suo riferimento.",
        "The reference is the common model: for example the bible of a book series, your brand guide, the "
        "template of your courses or your sites' core. Projects are the folders made from it: the books, the "
        "materials, the courses, the sites. Velmora compares each project with its reference.");
}

std::string nessunRiferimento() {
    return L("Nessun riferimento scelto", "No reference chosen");
}
std::string cambiaRiferimento() {
    return L("Cambia…", "Change…");
}
std::string scegliRiferimento() {
    return L("Scegli il riferimento…", "Choose the reference…");
}

std::string trovatiInSolvenna() {
    return L(
        "Ho trovato questi progetti collegati in Solvenna: li uso, senza scrivere niente in Solvenna.",
        "I found these projects linked in Solvenna: I'll use them, without writing anything in Solvenna.");
}

std::string togli() {
    return L("Togli", "Remove");
}
std::string aggiungiProgetto() {
    return L("Aggiungi un progetto…", "Add a project…");
}

std::string saltaProgetti() {
    return L("Puoi saltare questo passo e farlo più tardi dalle Impostazioni.",
             "You can skip this step and do it later in Settings.");
}

std::string titoloProva() {
    return L("Primo controllo", "First check");
}

std::string dopoProva() {
    return L(
        "Da adesso il controllo parte da solo ogni volta che un'AI collegata finisce di lavorare su uno di "
        "questi "
        "progetti. Non consuma il tuo abbonamento: non usa l'AI.",
        "From now on the check runs by itself every time a connected AI finishes working on one of these "
        "projects. It doesn't use your subscription: no AI involved.");
}

std::string titoloFatto() {
    return L("Fatto", "All set");
}

std::vector<Punto> puntiFatto() {
    return {
        {"velmora", L(Piattaforma::parola(Piattaforma::Parola::doveVelmora)),
         L(Piattaforma::parola(Piattaforma::Parola::doveVelmoraSpiega))},
        {"gearshape", L("Nelle Impostazioni", "In Settings"),
         L("scegli l'AI che dà i giudizi, colleghi altre AI, aggiungi riferimenti e cartelle da non aprire "
           "mai.",
           "you choose the AI that gives opinions, connect more AIs, add references and folders never to "
           "open.")},
    };
}

std::string aggiornamenti() {
    const std::string host = FeedAggiornamenti::dominio();
    return L("Controlla gli aggiornamenti una volta al giorno (solo su " + host +
                 ", senza inviare dati personali né statistiche)",
             "Check for updates once a day (only on " + host +
                 ", without sending personal data or statistics)");
}

std::string accensione() {
    return L(Piattaforma::parola(Piattaforma::Parola::accensioneSpiegata));
}

} // namespace TestiBenvenuto

namespace T = TestiBenvenuto;

namespace {

// The wizard's own text size: every text that sets none of its own.
constexpr double testo = 14;
constexpr double titoloPasso = 20;
// Around the content on every side. The scroll area reaches the window's right edge, so
// its bar stands in this margin, clear of the rows.
constexpr int margine = 28;

Scritta* aCapo(const std::string& t, double punti = testo, Colore colore = Stile::primario()) {
    auto* s = new Scritta(t, punti, QFont::Normal, std::move(colore));
    s->aCapo();
    return s;
}

Scritta* titolo(const std::string& t) {
    auto* s = new Scritta(t, titoloPasso, QFont::DemiBold);
    s->aCapo();
    return s;
}

// A step's column: 14 points between its parts, room to spare below them.
QWidget* colonna(const std::vector<QWidget*>& parti) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, margine, 0);
    l->setSpacing(14);
    for (QWidget* p : parti)
        l->addWidget(p);
    l->addStretch();
    return w;
}

// A symbol the height of a line of `punti`, centred in a frame `larghezza` wide, so that it
// stands beside the first line of a text that may wrap.
QWidget* simbolo(const std::string& nome, Colore colore, int lato, int larghezza, double punti) {
    auto* cornice = new QWidget;
    const int alto = std::max(lato, QFontMetrics(Stile::carattere(punti)).height());
    cornice->setFixedSize(larghezza, alto);
    QWidget* s = nome == "velmora" ? static_cast<QWidget*>(new SimboloVelmora(lato, std::move(colore)))
                                   : new Icona(nome, std::move(colore), lato);
    s->setParent(cornice);
    s->move((larghezza - lato) / 2, (alto - lato) / 2);
    return cornice;
}

QString html(const std::string& t) {
    return QString::fromStdString(t).toHtmlEscaped();
}

// One point of a list: the symbol, then the title in semibold and its text, wrapping.
QWidget* punto(const T::Punto& p) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(simbolo(p.icona, Stile::colore(), 17, 22, testo), 0, Qt::AlignTop);
    // Fixed texts of ours, escaped: the only markup is the weight of the title.
    auto* s = aCapo("");
    s->setTextFormat(Qt::RichText);
    s->setText("<span style=\"font-weight:600\">" + html(p.titolo) + "</span> " + html(p.testo));
    l->addWidget(s, 1);
    return w;
}

// A symbol and a text in one colour.
QWidget* conSimbolo(const std::string& nome, const std::string& t, double punti, Colore colore,
                    bool aCapoTesto) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const int lato = static_cast<int>(std::lround(punti + 2));
    l->addWidget(simbolo(nome, colore, lato, lato, punti), 0, Qt::AlignTop);
    auto* s = new Scritta(t, punti, QFont::Normal, colore);
    if (aCapoTesto) s->aCapo();
    s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->addWidget(s, aCapoTesto ? 1 : 0, Qt::AlignTop);
    if (!aCapoTesto) l->addStretch();
    return w;
}

// A switch whose label wraps; a click on the label turns it too.
class Spunta : public QWidget {
  public:
    Spunta(const std::string& t, bool acceso, std::function<void(bool)> cambiato) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        casella_ = new QCheckBox;
        casella_->setChecked(acceso);
        casella_->setAccessibleName(QString::fromStdString(t));
        QObject::connect(casella_, &QCheckBox::toggled, this, [c = std::move(cambiato)](bool v) { c(v); });
        l->addWidget(casella_, 0, Qt::AlignTop);
        l->addWidget(aCapo(t), 1);
    }
    QCheckBox* casella() const { return casella_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) casella_->toggle();
    }

  private:
    QCheckBox* casella_;
};

} // namespace

BenvenutoView::BenvenutoView(Procedura& p, std::function<void()> chiudi, bool installata, QWidget* parent)
    : QWidget(parent), procedura_(p), chiudi_(std::move(chiudi)), installata_(installata) {
    setFont(Stile::carattere(testo));
    auto* radice = new QVBoxLayout(this);
    radice->setContentsMargins(margine, margine, 0, margine);
    radice->setSpacing(0);

    auto* testata = new QHBoxLayout;
    testata->setContentsMargins(0, 0, margine, 18);
    testata->setSpacing(8);
    const auto titoli = T::titoli();
    for (size_t i = 0; i < titoli.size(); ++i) {
        if (i > 0)
            testata->addWidget(new Scritta("›", Stile::Testo::richiamo, QFont::Normal, Stile::terziario()));
        voci_.push_back(new Scritta(T::voce(i), Stile::Testo::richiamo));
        testata->addWidget(voci_.back());
    }
    testata->addStretch();
    radice->addLayout(testata);

    area_ = new QScrollArea;
    // The step's controls take Tab, not the area around them.
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(true);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->viewport()->setAutoFillBackground(false);
    radice->addWidget(area_, 1);
    radice->addSpacing(12);

    bloccoMessaggio_ = new QWidget;
    auto* m = new QVBoxLayout(bloccoMessaggio_);
    m->setContentsMargins(0, 0, margine, 10);
    messaggio_ = aCapo("", testo, Stile::rosso());
    m->addWidget(messaggio_);
    radice->addWidget(bloccoMessaggio_);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->setContentsMargins(0, 0, margine, 0);
    indietro_ = new QPushButton(QString::fromStdString(T::indietro()));
    indietro_->setFont(Stile::carattere(testo));
    connect(indietro_, &QPushButton::clicked, this, [this] { vaiAl(procedura_.passo() - 1); });
    avanti_ = new PulsantePrincipale(T::avanti(0), [this] { avanti(); });
    pulsanti->addWidget(indietro_, 0, Qt::AlignVCenter);
    pulsanti->addStretch();
    pulsanti->addWidget(avanti_, 0, Qt::AlignVCenter);
    radice->addLayout(pulsanti);

    // Which step shows each field; a change of the others leaves the content alone (the
    // rows follow the choices and the installation themselves).
    auto quando = [this](auto segnale, int64_t passo) {
        connect(&procedura_, segnale, this, [this, passo] {
            if (procedura_.passo() == passo) daRifare_ = true;
            segui();
        });
    };
    quando(&Procedura::aiCambiato, 1);
    quando(&Procedura::caricamentoCambiato, 1);
    quando(&Procedura::riferimentoCambiato, 2);
    quando(&Procedura::progettiCambiato, 2);
    quando(&Procedura::trovatiInSolvennaCambiato, 2);
    quando(&Procedura::esitoProvaCambiato, 3);
    connect(&procedura_, &Procedura::messaggioCambiato, this, &BenvenutoView::segui);
    // A new step shows at once.
    connect(&procedura_, &Procedura::passoCambiato, this, [this] {
        daRifare_ = true;
        rifai();
    });
    rifai();
}

QWidget* BenvenutoView::contenuto() const {
    return area_->widget();
}

void BenvenutoView::segui() {
    if (previsto_) return;
    previsto_ = true;
    QTimer::singleShot(0, this, [this] { rifai(); });
}

void BenvenutoView::rifai() {
    previsto_ = false;
    const int64_t passo = procedura_.passo();
    for (size_t i = 0; i < voci_.size(); ++i) {
        const bool qui = static_cast<int64_t>(i) == passo;
        voci_[i]->setFont(Stile::carattere(Stile::Testo::richiamo, qui ? QFont::DemiBold : QFont::Normal));
        voci_[i]->impostaColore(qui ? Stile::primario() : Stile::secondario());
    }
    indietro_->setVisible(passo >= 1 && passo <= 3);
    avanti_->setText(QString::fromStdString(T::avanti(passo)));
    // Return from anywhere in the step only where going on writes nothing: not where it
    // connects the agents, saves the reference or completes the setup.
    Tastiera::principale(avanti_, passo == 0 || passo == 3);
    // Until the agents have been read once there is nothing to connect: pressed then, the
    // step would go on as if it had connected them. The focus comes back with the rows.
    const bool senzaAgenti = passo == 1 && procedura_.caricamento() && procedura_.ai().empty();
    if (senzaAgenti && avanti_->hasFocus()) avanti_->clearFocus();
    avanti_->setEnabled(!senzaAgenti);
    const auto& m = procedura_.messaggio();
    messaggio_->impostaTesto(m.value_or(""));
    bloccoMessaggio_->setVisible(m.has_value());

    if (!daRifare_) return;
    daRifare_ = false;
    QWidget* nuovo = passo == 0   ? benvenuto()
                     : passo == 1 ? passoAI()
                     : passo == 2 ? passoProgetti()
                     : passo == 3 ? passoProva()
                                  : fatto();
    nuovo->setAutoFillBackground(false);
    // Measured by the height its lines need at the area's width, not by the taller one of
    // every wrapping text at its narrowest, so that nothing scrolls that fits.
    QSizePolicy sp = nuovo->sizePolicy();
    sp.setVerticalPolicy(QSizePolicy::Ignored);
    nuovo->setSizePolicy(sp);
    // The focus was in the step made again, or nowhere yet: it goes to the step's button,
    // where Return goes on and Tab comes round to the step's first control.
    const QWidget *fuoco = focusWidget(), *vecchio = area_->widget();
    const bool perso = !fuoco || (vecchio && vecchio->isAncestorOf(fuoco));
    area_->setWidget(nuovo);
    if (perso) avanti_->setFocus(Qt::OtherFocusReason);
}

void BenvenutoView::avanti() {
    Procedura& p = procedura_;
    switch (p.passo()) {
    case 1: {
        const bool primaC = p.messaggio().has_value();
        p.collegaScelte();
        // A first failure stays to be read; pressing again goes on anyway.
        if (p.messaggio() && !primaC) return;
        p.impostaMessaggio(std::nullopt);
        p.impostaPasso(2);
        return;
    }
    case 2:
        if (!p.salvaProgetti()) return;
        p.impostaPasso(3);
        p.prova();
        return;
    case 4:
        Aggiornamenti::shared().impostaControlloAutomatico(controllaAggiornamenti_);
        // Only the installed application registers itself (a build's would start a
        // program that may not be there).
        if (installata_) {
            try {
                Avvio::imposta(apriAllAccensione_);
            } catch (const Base::ErroreScrittura&) {
                // The setup completes all the same.
            }
        }
        try {
            Impostazioni::configurazioneCompletata(true);
        } catch (const Base::ErroreScrittura&) {
            // Then the wizard opens again at the next start, as after closing it.
        }
        if (chiudi_) chiudi_();
        return;
    default:
        vaiAl(p.passo() + 1);
    }
}

void BenvenutoView::vaiAl(int64_t passo) {
    procedura_.impostaPasso(passo);
    // An agent installed since the list was read shows when its step comes round again.
    if (passo == 1) procedura_.rileggiAI();
}

QWidget* BenvenutoView::benvenuto() {
    auto* testa = new QWidget;
    auto* t = new QHBoxLayout(testa);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(12);
    t->addWidget(new SimboloVelmora(44), 0, Qt::AlignVCenter);
    auto* grande = new Scritta(T::titoloBenvenuto(), Stile::Testo::titolo, QFont::DemiBold);
    grande->aCapo();
    t->addWidget(grande, 1, Qt::AlignVCenter);
    std::vector<QWidget*> parti{testa, aCapo(T::introBenvenuto())};
    for (const auto& p : T::puntiBenvenuto())
        parti.push_back(punto(p));
    parti.push_back(aCapo(T::notaBenvenuto(), testo, Stile::secondario()));
    return colonna(parti);
}

QWidget* BenvenutoView::passoAI() {
    Procedura& p = procedura_;
    std::vector<QWidget*> parti{titolo(T::titoloAI()), aCapo(T::testoAI(), testo, Stile::secondario())};
    // Only the first reading has nothing to show yet; later ones keep the rows.
    if (p.caricamento() && p.ai().empty()) parti.push_back(attesaAgenti());
    for (const auto& info : p.ai()) parti.push_back(rigaDelModello(info, p, false));
    parti.push_back(new PassiCodex(testo));
    return colonna(parti);
}

QWidget* BenvenutoView::passoProgetti() {
    Procedura& p = procedura_;
    std::vector<QWidget*> parti{titolo(T::titoloProgetti()),
                                aCapo(T::testoProgetti(), testo, Stile::secondario())};

    auto* riga = new QWidget;
    auto* r = new QHBoxLayout(riga);
    r->setContentsMargins(0, 0, 0, 0);
    const auto& rif = p.riferimento();
    r->addWidget(conSimbolo("square.stack.3d.up", rif ? Percorso::nome(*rif) : T::nessunRiferimento(), testo,
                            rif ? Stile::colore() : Stile::secondario(), false),
                 1, Qt::AlignVCenter);
    auto* scegli =
        new QPushButton(QString::fromStdString(rif ? T::cambiaRiferimento() : T::scegliRiferimento()));
    scegli->setFont(Stile::carattere(testo));
    connect(scegli, &QPushButton::clicked, this, [&p] { p.scegliRiferimento(); });
    r->addWidget(scegli, 0, Qt::AlignVCenter);
    parti.push_back(riga);

    if (p.trovatiInSolvenna())
        parti.push_back(conSimbolo("location.north.circle", T::trovatiInSolvenna(), Stile::Testo::richiamo,
                                   Stile::secondario(), true));
    for (const auto& progetto : p.progetti()) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(conSimbolo("folder", Percorso::nome(progetto), testo, Stile::primario(), false), 1,
                     Qt::AlignVCenter);
        auto* togli = new PulsanteLink(T::togli(), [&p, progetto] { p.togliProgetto(progetto); });
        togli->setFont(Stile::carattere(testo));
        l->addWidget(togli, 0, Qt::AlignVCenter);
        parti.push_back(w);
    }
    if (rif) {
        auto* aggiungi = new QPushButton(QString::fromStdString(T::aggiungiProgetto()));
        aggiungi->setFont(Stile::carattere(testo));
        connect(aggiungi, &QPushButton::clicked, this, [&p] { p.aggiungiProgetto(); });
        auto* contiene = new QWidget;
        auto* c = new QHBoxLayout(contiene);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(aggiungi);
        c->addStretch();
        parti.push_back(contiene);
    }
    parti.push_back(aCapo(T::saltaProgetti(), Stile::Testo::richiamo, Stile::terziario()));
    return colonna(parti);
}

QWidget* BenvenutoView::passoProva() {
    return colonna({titolo(T::titoloProva()), aCapo(procedura_.esitoProva().value_or("")),
                    aCapo(T::dopoProva(), testo, Stile::secondario())});
}

QWidget* BenvenutoView::fatto() {
    std::vector<QWidget*> parti{titolo(T::titoloFatto())};
    for (const auto& p : T::puntiFatto())
        parti.push_back(punto(p));
    parti.push_back(new Spunta(T::aggiornamenti(), controllaAggiornamenti_,
                               [this](bool v) { controllaAggiornamenti_ = v; }));
    // A copy that is not installed shows the login item as it is now.
    if (!installata_) apriAllAccensione_ = Avvio::attivo();
    auto* accensione = new Spunta(T::accensione(), apriAllAccensione_, [this](bool v) { apriAllAccensione_ = v; });
    parti.push_back(accensione);
    if (!installata_) {
        accensione->setEnabled(false);
        parti.push_back(aCapo(Avvio::soloInstallata(), Stile::Testo::richiamo, Stile::secondario()));
    }
    return colonna(parti);
}

} // namespace velmora
