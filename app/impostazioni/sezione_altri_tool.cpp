/*
 * Shows a block for each tool of Collegamenti::altri(): icon, name, phrase, and either an
 * "installed" mark or a button that opens the tool's page. Installed tools that are also in
 * Collegamenti::propri() get a switch. The constructor copies the switches into a map and has
 * rifai build the blocks; appToolCambiato leads to a rebuild when the installed applications
 * differ from those shown. A click on a switch goes through cambia to the map, the store and then
 * the application state.
 */
#include "impostazioni/sezione_altri_tool.h"

#include "agenti/collegamenti.h"
#include "base/file.h"
#include "base/lingua.h"
#include "kit/colonna.h"
#include "kit/icone.h"
#include "kit/pulsante_semplice.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "kit/testo_con_simbolo.h"
#include "piattaforma/accesso.h"
#include "stato/stato_app.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace velmora {

namespace TestiAltriTool {
std::string titolo() { return L("Gli altri tool", "Other tools"); }
std::string installato() { return L("Installato", "Installed"); }
std::string scopri() { return L("Scopri", "Learn more"); }
std::string interruttore(const std::string& id) {
    if (id == "trevalco") return L("Mostra i comandi fermati da Trevalco", "Show commands stopped by Trevalco");
    return L("Scrivi l'esito nel quaderno di Solvenna", "Write the result in the Solvenna notebook");
}
std::string spiegazione(const std::string& id) {
    if (id == "trevalco")
        return L("Nel controllo di fine lavoro e nella finestra del progetto: i comandi che Trevalco ha fermato "
                 "mentre l'AI lavorava.",
                 "In the end-of-work check and in the project window: the commands Trevalco stopped while the AI "
                 "was working.");
    return L("Dopo il controllo di fine lavoro, una riga in «Stato» nel quaderno del progetto.",
             "After the end-of-work check, one line under «Status» in the project's notebook.");
}
std::string simbolo(const std::string& id) {
    if (id == "trevalco") return "shield.lefthalf.filled";
    if (id == "solvenna") return "book.closed";
    return "magnifyingglass";
}
} // namespace TestiAltriTool

namespace T = TestiAltriTool;

namespace {

// In layout units; pictures are requested at twice this, 72 pixels, to stay sharp on a display
// scaled by 2.
constexpr int latoIcona = 36;

// The application's own icon. A desktop entry names it in Icon: only an image file given
// by its full path is taken (an icon theme's name would make every desktop look
// different); a bundle gets the platform's icon for the file.
QPixmap immagineApp(const std::string& percorso) {
    if (percorso.ends_with(".desktop")) {
        std::string icona;
        if (auto testo = File::leggi(percorso, 64 * 1024))
            Piattaforma::valoriVoce(*testo, [&](std::string_view chiave, const std::string& valore) {
                if (chiave == "Icon") icona = valore;
            });
        // The empty test comes first because front() needs at least one character. The null pixmap
        // returned here makes IconaTool draw the symbol instead.
        if (icona.empty() || icona.front() != '/') return {};
        QImageReader lettore(QString::fromStdString(icona));
        // Has to be set before read(), which then delivers the image already at 72 by 72.
        lettore.setScaledSize(QSize(latoIcona * 2, latoIcona * 2));
        const QImage img = lettore.read();
        return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
    }
    return QFileIconProvider().icon(QFileInfo(QString::fromStdString(percorso))).pixmap(latoIcona * 2);
}

// The 36-point icon of a tool: the application's own picture, or the tool's symbol on a
// light rounded square (in the accent colour for an installed tool whose picture cannot
// be had, in the secondary colour for one that is not installed).
class IconaTool : public QWidget {
  public:
    IconaTool(QPixmap app, std::string simbolo, Colore colore)
        : app_(std::move(app)), simbolo_(std::move(simbolo)), colore_(std::move(colore)) {
        setFixedSize(latoIcona, latoIcona);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!app_.isNull()) {
            p.drawPixmap(rect(), app_);
            return;
        }
        const QColor c = colore_.per(this);
        QColor fondo = c;
        // Scales the colour's own opacity rather than replacing it: a colour at 0.5 gives a
        // background at 0.06.
        fondo.setAlphaF(c.alphaF() * 0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // The symbol at the size of an 18-point text's line, centred.
        const double lato = 18;
        // With a side of 36 the offset is (36 - 18) / 2 = 9, so the symbol spans 9 to 27 in both
        // directions.
        Icone::disegna(p, QRectF((width() - lato) / 2, (height() - lato) / 2, lato, lato), simbolo_, c);
    }

  private:
    QPixmap app_;
    std::string simbolo_;
    Colore colore_;
};

} // namespace

SezioneAltriTool::SezioneAltriTool(StatoApp& stato, Servizi servizi, QWidget* parent)
    : QWidget(parent), stato_(stato), s_(std::move(servizi)) {
    // Filled in once here, so the "Learn more" buttons can call s_.apri without testing it.
    if (!s_.apri)
        s_.apri = [](const std::string& indirizzo) {
            QDesktopServices::openUrl(QUrl(QString::fromStdString(indirizzo)));
        };
    // Read once: later changes to the store by others are not shown.
    for (const auto& id : Collegamenti::propri()) interruttori_[id] = Collegamenti::interruttore(id);
    auto* l = colonna(this, 0);
    // The blocks have a container of their own, so rifai can empty its layout without touching the
    // section's. The column must be set before rifai runs, which casts that layout to QVBoxLayout.
    blocchi_ = new QWidget;
    colonna(blocchi_, 16);
    l->addWidget(blocchi_);
    rifai();
    connect(&stato_, &StatoApp::appToolCambiato, this, [this] {
        // The rebuild waits for the event loop: it deletes the checkboxes, and cambia calls into
        // the application state while a checkbox is still emitting toggled. With `this` as
        // context, the pending call is dropped if the section is destroyed first.
        if (mostrate_ != stato_.appTool()) QTimer::singleShot(0, this, [this] { rifai(); });
    });
}

bool SezioneAltriTool::interruttore(const std::string& id) const {
    auto it = interruttori_.find(id);
    return it == interruttori_.end() || it->second;
}

QCheckBox* SezioneAltriTool::casella(const std::string& id) const {
    auto it = caselle_.find(id);
    return it == caselle_.end() ? nullptr : it->second;
}

QAbstractButton* SezioneAltriTool::pulsanteScopri(const std::string& id) const {
    auto it = scopri_.find(id);
    return it == scopri_.end() ? nullptr : it->second;
}

// False for an unknown id, and also for an installed tool whose picture could not be loaded.
bool SezioneAltriTool::iconaApp(const std::string& id) const {
    auto it = icone_.find(id);
    return it != icone_.end() && it->second;
}

// The map comes first because a rebuild sets the checkbox from it, and the store is written before
// aggiornaTool so that the refresh comes after the new value is in place.
void SezioneAltriTool::cambia(const std::string& id, bool acceso) {
    interruttori_[id] = acceso;
    Collegamenti::imposta(id, acceso);
    stato_.aggiornaTool();
}

void SezioneAltriTool::rifai() {
    // Repeated here because several rebuilds may be queued: the first one does the work and the
    // others find the same applications and return.
    if (mostrate_ == stato_.appTool()) return;
    mostrate_ = stato_.appTool();
    // These maps hold plain pointers to widgets deleted just below; clearing them keeps casella
    // and pulsanteScopri from returning a dead one.
    caselle_.clear();
    scopri_.clear();
    icone_.clear();
    auto* colonnaBlocchi = static_cast<QVBoxLayout*>(blocchi_->layout());
    // takeAt hands over the layout item but does not delete its widget, so both are deleted, the
    // widget first since it is reached through the item. Checkboxes and buttons go with their
    // block as its children.
    while (QLayoutItem* v = colonnaBlocchi->takeAt(0)) {
        delete v->widget();
        delete v;
    }
    const auto propri = Collegamenti::propri();
    for (const auto& tool : Collegamenti::altri()) {
        auto app = mostrate_->find(tool.id);
        const bool installato = app != mostrate_->end();

        auto* blocco = new QWidget;
        auto* b = colonna(blocco, 8);

        auto* riga = new QWidget;
        auto* r = fila(riga, 12);
        // `app` may be read only when the tool is installed; otherwise it is the end iterator.
        const QPixmap immagine = installato ? immagineApp(app->second) : QPixmap();
        icone_[tool.id] = !immagine.isNull();
        r->addWidget(new IconaTool(immagine, T::simbolo(tool.id), installato ? Stile::colore() : Stile::secondario()),
                     0, Qt::AlignVCenter);
        auto* testi = new QWidget;
        auto* t = colonna(testi, 2);
        t->addWidget(new Scritta(tool.nome, 14, QFont::DemiBold));
        t->addWidget(richiamo(tool.frase));
        r->addWidget(testi, 1, Qt::AlignVCenter);
        if (installato) {
            auto* fatto = new TestoConSimbolo("checkmark.circle", T::installato(), Stile::Testo::richiamo,
                                              Stile::verde());
            fatto->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            r->addWidget(fatto, 0, Qt::AlignVCenter);
        } else {
            // The id is copied into the lambda because the click comes long after the loop's
            // `tool` is gone.
            auto* scopri = new PulsanteSemplice(T::scopri(), [this, id = tool.id] {
                // A page without a scheme, such as "pagina", is a valid relative address, hence
                // the second test; in that case, or when the address is malformed, the click does
                // nothing.
                const QUrl u(QString::fromStdString(Collegamenti::pagina(id)), QUrl::StrictMode);
                if (u.isValid() && !u.scheme().isEmpty()) s_.apri(u.toString().toStdString());
            });
            scopri_[tool.id] = scopri;
            r->addWidget(scopri, 0, Qt::AlignVCenter);
        }
        b->addWidget(riga);

        if (installato && std::find(propri.begin(), propri.end(), tool.id) != propri.end()) {
            auto* sotto = new QWidget;
            auto* s = colonna(sotto, 4);
            // The icon's 36 plus the row's gap of 12 make 48, which lines the switch up with the
            // tool's name.
            s->setContentsMargins(48, 0, 0, 0);
            auto* casella = new QCheckBox(QString::fromStdString(T::interruttore(tool.id)));
            casella->setFont(Stile::carattere(14));
            // Set before the connection, so showing the stored state does not pass through cambia
            // and write it back.
            casella->setChecked(interruttore(tool.id));
            connect(casella, &QCheckBox::toggled, this, [this, id = tool.id](bool v) { cambia(id, v); });
            caselle_[tool.id] = casella;
            s->addWidget(casella);
            s->addWidget(richiamo(T::spiegazione(tool.id), Stile::terziario()));
            b->addWidget(sotto);
        }
        colonnaBlocchi->addWidget(blocco);
    }
}

} // namespace velmora
