/*
 * Shows one agent as a row with its tick, its state and, when needed, a line that helps the user
 * get it working, and draws the extra step Codex asks for. A row is built from a snapshot of the
 * agent: stato picks the label, riga picks the line, and neither changes afterwards, so new agent
 * data needs a new row. The tick and the installation progress do stay live: clicks go out through
 * scelta_ or the model, and the model's signals come back to segui. PassiCodex stacks the Codex
 * texts around DisegnoCodex, a painted picture of the switch to turn on.
 */
#include "impostazioni/riga_ai.h"

#include "base/lingua.h"
#include "impostazioni/procedura.h"
#include "kit/attesa.h"
#include "kit/etichetta.h"
#include "kit/scritta.h"
#include "piattaforma/applicazioni.h"
#include "piattaforma/parole.h"
#include "piattaforma/piattaforma.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace velmora {

namespace AvvisoCodex {

// Replaces only the first "{}", whose length is the 2 passed to replace: "Open {} now" with
// "Velmora" gives "Open Velmora now". A text without the marker comes back unchanged.
std::string testo(const std::string& nome) {
    std::string t = L(Piattaforma::parola(Piattaforma::Parola::approvaCodex));
    const auto dove = t.find("{}");
    return dove == std::string::npos ? t : t.replace(dove, 2, nome);
}

} // namespace AvvisoCodex

namespace {

// The application's desktop entry started as the desktop starts it; where that launcher is
// missing, the entry goes to its default application.
void apriApplicazione(const std::string& app) {
    if (!Piattaforma::apriApplicazione(app)) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(app)));
}

// The error_code overload keeps an unreadable path from throwing; such a path counts as not there,
// and so does an empty one.
bool esiste(const std::string& percorso) {
    std::error_code e;
    return !percorso.empty() && std::filesystem::exists(percorso, e);
}

} // namespace

// The first match wins, so a missing sign-in hides "connected". An installed, connected agent
// whose sign-in is unknown passes that test and shows "connected".
RigaAI::Stato RigaAI::stato(const InfoAI& info) {
    if (!info.installata) return {L("non installata", "not installed"), Stile::secondario()};
    // Not knowing is not "no".
    if (info.accesso == false) return {L("manca l'accesso", "sign-in needed"), Stile::arancio()};
    if (info.collegata) return {L("collegata", "connected"), Stile::verde()};
    return {L("pronta", "ready"), Stile::colore()};
}

// The Cursor test must come first: with the application present and its program missing, a later
// test could offer a sign-in or no line at all. Without the application, Cursor is treated like
// the other agents.
RigaAI::Riga RigaAI::riga(const InfoAI& info, bool appPresente, bool programmaCursor) {
    // The application alone counts Cursor as installed; its program is still needed.
    if (info.id == "cursor" && appPresente && !programmaCursor) return Riga::installaCursor;
    if (info.installata && info.accesso == false) return Riga::accesso;
    if (!info.installata) return Riga::nonInstallata;
    return Riga::nessuna;
}

std::string RigaAI::testoInstallaCursor() {
    return L("Per lavorare con Velmora, Grok Build (ex Cursor) ha bisogno di un suo programma in più (circa "
             "600 MB, "
             "dal suo sito).",
             "To work with Velmora, Grok Build (ex Cursor) needs an extra program of its own (about 600 MB, "
             "from its "
             "website).");
}

std::string RigaAI::installa() {
    return L("Installa", "Install");
}

std::string RigaAI::testoAccesso(const std::string& id) {
    if (id == "codex")
        return L("Apri l'app ChatGPT ed entra con il tuo account.", "Open the ChatGPT app and sign in.");
    return L("Serve un accesso per l'uso da programma: si apre la pagina nel browser, basta confermare.",
             "It needs a sign-in for programmatic use: a page opens in your browser, just confirm.");
}

std::string RigaAI::pulsanteAccesso(const InfoAI& info) {
    if (info.id == "codex") return L("Apri ChatGPT", "Open ChatGPT");
    return L("Collega ", "Sign in to ") + info.nome;
}

std::string RigaAI::ricontrolla() {
    return L("Ricontrolla", "Check again");
}

// The second sentence carries its own leading space because the platform's phrase is joined to it
// directly.
std::string RigaAI::testoNonInstallata() {
    return L(Piattaforma::parola(Piattaforma::Parola::nonQui)) +
           L(" Se la installi più avanti, la colleghi dalle Impostazioni.",
             " If you install it later, connect it from Settings.");
}

// Builds the whole row once. The model is held by reference and must outlive the row.
RigaAI::RigaAI(InfoAI info, Scelta scelta, Procedura& procedura, Servizi servizi, QWidget* parent)
    : QWidget(parent), info_(std::move(info)), scelta_(std::move(scelta)), procedura_(procedura),
      s_(std::move(servizi)) {
    // Filled in before anything else because programmaCursor is already called further down in
    // this constructor.
    if (!s_.avviaAccesso) s_.avviaAccesso = StatoAI::avviaAccesso;
    if (!s_.apriApp) s_.apriApp = apriApplicazione;
    if (!s_.programmaCursor) s_.programmaCursor = [] { return StatoAI::programma("cursor"); };

    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(10, 10, 10, 10);
    colonna->setSpacing(6);

    auto* testata = new QHBoxLayout;
    casella_ = new QCheckBox(QString::fromStdString(info_.nome));
    casella_->setFont(Stile::carattere(Stile::Testo::corpo, QFont::Medium));
    // An agent that is not installed cannot be ticked here, though the box still shows the choice
    // stored for it.
    casella_->setEnabled(info_.installata);
    // Set before toggled is connected, so showing the stored choice does not write it back as if
    // the user had clicked.
    casella_->setChecked(scelta_.leggi());
    connect(casella_, &QCheckBox::toggled, this, [this](bool v) { scelta_.scrivi(v); });
    const Stato s = stato(info_);
    etichetta_ = new Etichetta(s.testo, s.colore);
    testata->addWidget(casella_);
    testata->addStretch();
    testata->addWidget(etichetta_);
    colonna->addLayout(testata);

    // The && keeps the program lookup from running for other agents; they pass false, which riga
    // ignores unless the id is "cursor".
    riga_ = riga(info_, esiste(info_.app), info_.id == "cursor" && s_.programmaCursor().has_value());
    auto testo = [](const std::string& t) {
        auto* s = new Scritta(t, Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
        s->aCapo();
        return s;
    };
    auto* linea = new QHBoxLayout;
    switch (riga_) {
    case Riga::nessuna:
        // The layout has no parent until addLayout takes it, so an unused one must be deleted
        // here; the null then skips that call.
        delete linea;
        linea = nullptr;
        break;
    case Riga::installaCursor:
        linea->addWidget(testo(testoInstallaCursor()), 1);
        // Created together with installa_ and only in this case, which is why segui tests one
        // pointer and uses both.
        attesa_ = barraDiAttesa(48, 8);
        installa_ = new QPushButton(QString::fromStdString(installa()));
        // Only starts the work. The button gives way to the progress bar when the model's flag
        // changes and segui runs, so other rows on the same model follow too.
        connect(installa_, &QPushButton::clicked, this, [this] { procedura_.installaCursor(); });
        linea->addWidget(attesa_, 0, Qt::AlignVCenter);
        linea->addWidget(installa_, 0, Qt::AlignVCenter);
        break;
    case Riga::accesso:
        linea->addWidget(testo(testoAccesso(info_.id)), 1);
        accesso_ = new QPushButton(QString::fromStdString(pulsanteAccesso(info_)));
        connect(accesso_, &QPushButton::clicked, this, [this] {
            // Codex signs in inside the ChatGPT app, not through its own program.
            if (info_.id == "codex")
                s_.apriApp(info_.app);
            else
                s_.avviaAccesso(info_.id);
        });
        ricontrolla_ = new QPushButton(QString::fromStdString(ricontrolla()));
        // Asks the model for a fresh read; this row keeps its old snapshot and its sign-in line
        // whatever the answer.
        connect(ricontrolla_, &QPushButton::clicked, this, [this] { procedura_.rileggiAI(); });
        linea->addWidget(accesso_, 0, Qt::AlignVCenter);
        linea->addWidget(ricontrolla_, 0, Qt::AlignVCenter);
        break;
    case Riga::nonInstallata:
        linea->addWidget(testo(testoNonInstallata()), 1);
        break;
    }
    if (linea) colonna->addLayout(linea);

    // Passing this as the receiver makes Qt drop the connections when the row is destroyed, so a
    // model that lives longer does not call into a dead row.
    connect(&procedura_, &Procedura::scelteCambiato, this, &RigaAI::segui);
    connect(&procedura_, &Procedura::cursorInInstallazioneCambiato, this, &RigaAI::segui);
    // Covers a row created while an installation is already running: no signal would come until it
    // ends, and both the bar and the button would show.
    segui();
}

void RigaAI::segui() {
    {
        // Without the blocker a tick changed from the model would emit toggled, go out through
        // scelta_.scrivi and return as another change. The inner braces end the blocking right
        // after the update.
        const QSignalBlocker zitto(casella_);
        casella_->setChecked(scelta_.leggi());
    }
    if (installa_) {
        const bool inCorso = procedura_.cursorInInstallazione();
        attesa_->setVisible(inCorso);
        installa_->setVisible(!inCorso);
    }
}

// A widget is painted before its children, so this tint lies behind the tick box, the texts and
// the buttons.
void RigaAI::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Stile::primario().conOpacita(0.04).per(this));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// The drawing's measures, in points.
namespace {
constexpr int lati = 12, sopra = 9, tra = 10, spazio = 8, larghezzaMassima = 320;
constexpr int lunghezzaInterruttore = 38, altezzaInterruttore = 22, pallino = 18;

// Used both for measuring and for painting; a size changed in only one of those places would make
// the text miss the space reserved for it.
QFont caratterePercorso() {
    return Stile::carattere(11);
}
QFont carattereNome() {
    return Stile::carattere(12, QFont::DemiBold);
}
} // namespace

std::string DisegnoCodex::percorso() { return L(Piattaforma::parola(Piattaforma::Parola::paginaCodex)); }

std::string DisegnoCodex::descrizione() {
    return percorso() + " · Velmora · " + L("acceso", "on");
}

// The picture is painted, with no child widgets for assistive tools to read, so its content is
// given as the accessible name.
DisegnoCodex::DisegnoCodex(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QString::fromStdString(descrizione()));
    setMaximumWidth(larghezzaMassima);
    // The width may grow up to the maximum set above; the Fixed height is taken from sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The width is the wider text plus 12 + 8 + 38 + 12, so a 100-point text needs 170. The height is
// the taller of the text column and the switch, plus 9 above and below: lines of 14 and 15 with
// the gap of 3 make 32, hence 50.
QSize DisegnoCodex::minimumSizeHint() const {
    const QFontMetrics a(caratterePercorso()), b(carattereNome());
    const int testo =
        std::max(a.horizontalAdvance(QString::fromStdString(percorso())), b.horizontalAdvance("Velmora"));
    const int alto = std::max(a.height() + 3 + b.height(), altezzaInterruttore);
    return {lati + testo + spazio + lunghezzaInterruttore + lati, sopra + alto + sopra};
}

QSize DisegnoCodex::sizeHint() const {
    return {larghezzaMassima, minimumSizeHint().height()};
}

void DisegnoCodex::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.13f, 0.13f, 0.13f));
    p.drawRoundedRect(QRectF(rect()), 8, 8);

    const QFontMetrics a(caratterePercorso()), b(carattereNome());
    const int colonna = a.height() + 3 + b.height();
    // Centres the two lines as one block: in a height of 50 a column of 32 starts at 9, the same
    // margin minimumSizeHint reserves.
    int y = (height() - colonna) / 2;
    p.setFont(caratterePercorso());
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    p.drawText(QRect(lati, y, width(), a.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(percorso()));
    y += a.height() + 3;
    p.setFont(carattereNome());
    p.setPen(Qt::white);
    p.drawText(QRect(lati, y, width(), b.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Velmora"));

    // Placed from the right edge, so it stays there as the widget widens: at a width of 320 it
    // starts at 270. Dividing by 2.0 keeps half points.
    const QRectF capsula(width() - lati - lunghezzaInterruttore, (height() - altezzaInterruttore) / 2.0,
                         lunghezzaInterruttore, altezzaInterruttore);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.49f, 0.33f, 0.96f));
    p.drawRoundedRect(capsula, altezzaInterruttore / 2.0, altezzaInterruttore / 2.0);
    // The capsule's centre is 19 from its left edge, so 8 more puts the knob's centre at 27 and
    // its right edge at 36 of 38. That leaves 2 points, the same gap as above and below an
    // 18-point knob in a height of 22.
    p.setBrush(Qt::white);
    // Moved right: the "on" position.
    p.drawEllipse(capsula.center() + QPointF(8, 0), pallino / 2.0, pallino / 2.0);
}

std::string PassiCodex::titolo() {
    return L("Codex: un passo in più", "Codex: one more step");
}

std::string PassiCodex::finche() {
    return L("Finché non lo fai, Codex non fa partire Velmora quando finisce di lavorare.",
             "Until you do, Codex doesn't start Velmora when it finishes working.");
}

// The order on screen is that of the addWidget calls, not of creation: title, instruction,
// picture, then what happens until it is done. punti sizes the instruction alone.
PassiCodex::PassiCodex(double punti, QWidget* parent) : QWidget(parent) {
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(10, 10, 10, 10);
    colonna->setSpacing(6);
    auto* avviso = new Scritta(AvvisoCodex::testo("Velmora"), punti);
    avviso->aCapo();
    auto* dopo = new Scritta(finche(), Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    dopo->aCapo();
    colonna->addWidget(new Scritta(titolo(), Stile::Testo::intestazione, QFont::DemiBold));
    colonna->addWidget(avviso);
    // Where the approval is a command, not a switch on a page, there is nothing to draw.
    if (!DisegnoCodex::percorso().empty()) colonna->addWidget(new DisegnoCodex);
    colonna->addWidget(dopo);
}

void PassiCodex::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Stile::colore().conOpacita(0.07).per(this));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// The lambdas copy the id, since info may be gone when they run, but refer to the model.
// altrimenti is only shown while the model has no choice for the agent and is not stored by
// reading it. The row is returned without a parent, so the caller must place it in a layout or own
// it.
RigaAI* rigaDelModello(const InfoAI& info, Procedura& procedura, bool altrimenti) {
    const std::string id = info.id;
    return new RigaAI(info,
                      {.leggi = [&procedura, id, altrimenti] { return procedura.scelta(id, altrimenti); },
                       .scrivi = [&procedura, id](bool v) { procedura.impostaScelta(id, v); }},
                      procedura);
}

QProgressBar* attesaAgenti() { return barraDiAttesa(60, 8); }

} // namespace velmora
