/*
 * Shows the outcome of a brand check: the brand itself, a question while it awaits confirmation, a
 * row for each finding, and the colours of images. Static methods turn the outcome into texts and
 * colours, and the helpers build widgets from them. The section decides nothing: its buttons pass
 * what was shown to StatoApp, and its own content stays as built after a click.
 */
#include "finestre/sezione_marchio.h"

#include "base/lingua.h"
#include "kit/colonna.h"
#include "kit/griglia_adattiva.h"
#include "kit/icona.h"
#include "kit/riquadro.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "kit/suggerimento.h"
#include "marchio/colori.h"
#include "marchio/controllo.h"
#include "marchio/testi.h"
#include "stato/stato_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The faint outline of swatches and samples.
void contorno(QPainter& p, const QWidget* w, const QRectF& r) {
    p.setPen(QPen(Stile::primario().conOpacita(0.25).per(w), 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel line is centred on its path, so half a pixel of inset keeps it whole: on a width
    // of 22 the path runs from 0.5 to 21.5 and the line covers 0 to 22. Without the inset its
    // outer half would be cut off at the widget's edge.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// A sample of text in one colour on another: "Aa".
class Contrasto : public QWidget {
  public:
    Contrasto(QColor testo, QColor sfondo) : testo_(testo), sfondo_(sfondo) {
        setFixedSize(30, 22);
        setFont(Stile::carattere(Stile::Testo::corpo, QFont::DemiBold));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(sfondo_);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        contorno(p, this, QRectF(rect()));
        // Set after contorno, which leaves its own faint pen in the painter; the letters would
        // otherwise take the outline's colour.
        p.setPen(testo_);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Aa"));
    }

  private:
    QColor testo_, sfondo_;
};

Scritta* scritta(const std::string& testo, double punti, Colore colore = Stile::primario()) {
    return new Scritta(testo, punti, QFont::Normal, std::move(colore));
}

// Serves for colour codes as well as file paths. The fixed-width font replaces the one given to
// Scritta, so it has to be set after construction and at the same size.
Scritta* percorso(const std::string& testo, double punti) {
    auto* s = scritta(testo, punti);
    s->setFont(Stile::monospaziato(punti));
    return s;
}

// The brand's source line, colours and fonts, on a faint box.
QWidget* riquadro(const EsitoMarchio& esito) {
    auto* box = new Riquadro(Stile::primario().conOpacita(0.04), 8);
    auto* l = colonna(box, 6, 10);
    l->addWidget(scritta(SezioneMarchio::fonte(esito), Stile::Testo::didascalia, Stile::secondario())->aCapo());
    // Colours and fonts are each left out when their list is empty, so the box can come down to
    // the source line alone.
    if (!esito.marchio.colori.empty()) {
        auto* griglia = new QWidget;
        auto* g = new GrigliaAdattiva(92, 8, 6, griglia);
        for (const auto& c : esito.marchio.colori) {
            auto* cella = new QWidget;
            auto* cl = fila(cella, 5);
            cl->addWidget(new SezioneMarchio::Campione(c));
            cl->addWidget(percorso(c, Stile::Testo::didascalia));
            g->addWidget(cella);
        }
        l->addWidget(griglia);
    }
    if (!esito.marchio.caratteri.empty()) {
        l->addWidget(scritta(SezioneMarchio::caratteri(esito.marchio), Stile::Testo::richiamo)->aCapo());
    }
    return box;
}

// What a finding is: its colour, the brand colour it almost equals, its font, or its
// text on its background.
QWidget* figura(const VoceMarchio& voce) {
    if (voce.tipo == "colore") {
        auto* w = new QWidget;
        auto* l = fila(w, 3);
        l->addWidget(new SezioneMarchio::Campione(voce.valore, 22), 0, Qt::AlignVCenter);
        // With a near brand colour the figure reads as a pair, the found colour first and the
        // brand's after the arrow; without one it is a single swatch.
        if (voce.vicino) {
            // The arrow gets the height of a caption line, smaller than the swatches, so it reads
            // as a sign between them.
            const int lato = QFontMetrics(Stile::carattere(Stile::Testo::didascalia)).height();
            l->addWidget(new Icona("arrow.left.and.right", Stile::secondario(), lato), 0, Qt::AlignVCenter);
            l->addWidget(new SezioneMarchio::Campione(*voce.vicino, 22), 0, Qt::AlignVCenter);
        }
        return w;
    }
    if (voce.tipo == "carattere") return new Icona("textformat", Stile::arancio(), 22);
    // Any type other than the two above is taken as a text and background pair, as primaRiga does;
    // a new type needs its own case in both places.
    const auto [testo, sfondo] = SezioneMarchio::coppia(voce);
    return new Contrasto(SezioneMarchio::colore(testo), SezioneMarchio::colore(sfondo));
}

QPushButton* pulsante(const std::string& testo, std::function<void()> azione) {
    auto* b = new QPushButton(QString::fromStdString(testo));
    // The platform style leaves the text close to the edges; a little air around it.
    b->setMinimumWidth(b->sizeHint().width() + 16);
    // The button is also the context object, so the connection and the action stored in it end
    // with the button.
    QObject::connect(b, &QPushButton::clicked, b, [a = std::move(azione)] { a(); });
    return b;
}

// The button actions run long after this function has returned, so they hold copies of progetto
// and voce. stato is captured by reference and must outlive the row.
QWidget* riga(StatoApp& stato, const ProgettoVelmora& progetto, const VoceMarchio& voce) {
    auto* r = new Riquadro(Stile::arancio().conOpacita(0.06), 6);
    // Named after the finding's id, so the row of a given finding can be looked up among the
    // section's children.
    r->setObjectName(QString::fromStdString(voce.id()));
    auto* l = fila(r, 10);
    l->setContentsMargins(8, 8, 8, 8);
    l->addWidget(figura(voce), 0, Qt::AlignVCenter);
    auto* testi = new QVBoxLayout;
    testi->setSpacing(1);
    testi->addWidget(scritta(SezioneMarchio::primaRiga(voce), Stile::Testo::richiamo)->aCapo());
    testi->addWidget(scritta(SezioneMarchio::secondaRiga(voce), Stile::Testo::didascalia, Stile::secondario())
                         ->taglia(0, Qt::ElideMiddle));
    // The texts take the room the buttons leave.
    l->addLayout(testi, 1);
    // A finding that can't join the brand gets only the second button, which every row has.
    if (SezioneMarchio::aggiungibile(voce))
        l->addWidget(pulsante(L("Aggiungi al marchio", "Add to brand"),
                              [&stato, progetto, voce] { stato.marchioAggiungi(progetto, voce); }),
                     0, Qt::AlignVCenter);
    l->addWidget(pulsante(L("È voluto", "It's intended"),
                          [&stato, progetto, voce] { stato.marchioVoluto(progetto, voce); }),
                 0, Qt::AlignVCenter);
    return r;
}

QWidget* immagini(const std::vector<ImmagineMarchio>& lista) {
    auto* w = new QWidget;
    auto* l = colonna(w, 4);
    l->addWidget(scritta(L("Immagini nuove o cambiate: i colori principali, solo come informazione.",
                           "New or changed images: their main colors, for information only."),
                         Stile::Testo::didascalia, Stile::secondario())
                     ->aCapo());
    for (const auto& i : lista) {
        auto* riga = new QWidget;
        auto* rl = fila(riga, 5);
        rl->addWidget(percorso(i.file, Stile::Testo::didascalia)->taglia(0, Qt::ElideMiddle), 0, Qt::AlignVCenter);
        // One small swatch for each colour, in the order given; an image without colours shows
        // just its path.
        for (const auto& c : i.colori)
            rl->addWidget(new SezioneMarchio::Campione(c, 12), 0, Qt::AlignVCenter);
        // Takes the spare width at the end, so the swatches stay next to the path instead of
        // spreading over the row.
        rl->addStretch(1);
        l->addWidget(riga);
    }
    return w;
}

} // namespace

// Keeps the code as text and works out the colour only when painting. The hint is made from the
// same text, so it always names the colour that is drawn.
Campione::Campione(const std::string& esa, int lato, QWidget* parent) : QWidget(parent), esa_(esa) {
    setFixedSize(lato, lato);
    impostaSuggerimento(this, esa_);
}

void Campione::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SezioneMarchio::colore(esa_));
    // The corner radius is the one contorno uses; if one changes, change the other too, or fill
    // and outline part at the corners.
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    // Drawn after the fill, which would cover it. The faint line keeps a swatch visible even where
    // its colour equals the background.
    contorno(p, this, QRectF(rect()));
}

QColor SezioneMarchio::colore(const std::string& esa) {
    const auto c = Marchio::rgb(esa);
    // fromRgbF takes channels from 0 to 1, so 51 becomes 0.2 and 255 becomes 1. The division
    // relies on rgb giving floating-point values: with whole numbers, anything under 255 would
    // turn to 0.
    return QColor::fromRgbF(static_cast<float>(c[0] / 255), static_cast<float>(c[1] / 255),
                            static_cast<float>(c[2] / 255));
}

std::string SezioneMarchio::titolo(const EsitoMarchio& esito) {
    std::string t = L("Marchio: colori e caratteri", "Brand: colors and fonts");
    // Three findings add " (3)" and none leaves the title bare. Images and a brand still to be
    // confirmed don't count.
    if (!esito.voci.empty()) t += " (" + std::to_string(esito.voci.size()) + ")";
    return t;
}

// The starting point is added in brackets only when there is one. Both endings bring the full
// stop, which is why the translated texts stop without it.
std::string SezioneMarchio::spiegazione(const EsitoMarchio& esito) {
    return L("Controllati da Velmora, senza AI. Ti dice solo i colori e i caratteri comparsi dopo il punto di "
             "partenza",
             "Checked by Velmora, without AI. It only tells you about colors and fonts that showed up after the "
             "starting point") +
           (esito.partenza ? " (" + *esito.partenza + ")." : ".");
}

// Picks the sentence by the code in esito.fonte. An empty or unknown code falls through to the
// last one, which speaks only of what the project uses most and claims no brand. The file name
// matters only in the two style guide cases.
std::string SezioneMarchio::fonte(const EsitoMarchio& esito) {
    const std::string file = esito.fileFonte.value_or("");
    if (esito.fonte == "guida")
        return L("Marchio preso dalla guida di stile ", "Brand taken from the style guide ") + file;
    if (esito.fonte == "guida-riferimento")
        return L("Marchio preso da ", "Brand taken from ") + file + L(" del riferimento", " in the reference");
    if (esito.fonte == "conferma") return L("Marchio confermato da te", "Brand confirmed by you");
    if (esito.fonte == "progetto")
        return L("Marchio preso dai colori principali del progetto", "Brand taken from the project's main colors");
    return L("Colori e caratteri più usati nel progetto", "Colors and fonts used most in the project");
}

std::string SezioneMarchio::caratteri(const Brand& marchio) {
    // Gives no text rather than a label with nothing after it.
    if (marchio.caratteri.empty()) return {};
    std::string t = L("Caratteri: ", "Fonts: ");
    // The separator goes before each name but the first: A and B give "Caratteri: A, B".
    for (size_t i = 0; i < marchio.caratteri.size(); ++i) t += (i ? ", " : "") + marchio.caratteri[i];
    return t;
}

// The text colour stands before the first '|' and the background after the last, so "a|b" gives a
// and b, and "a|x|b" gives the same two. Without a '|' both halves are the whole value, so callers
// always get two strings.
std::pair<std::string, std::string> SezioneMarchio::coppia(const VoceMarchio& voce) {
    const auto primo = voce.valore.find('|');
    if (primo == std::string::npos) return {voce.valore, voce.valore};
    return {voce.valore.substr(0, primo), voce.valore.substr(voce.valore.rfind('|') + 1)};
}

std::string SezioneMarchio::primaRiga(const VoceMarchio& voce) {
    if (voce.tipo == "colore") {
        // The near colour settles the wording: with one the finding reads as a likely slip from
        // the brand, without one as a new colour.
        if (voce.vicino)
            return voce.valore + L(" · quasi uguale a ", " · almost the same as ") + *voce.vicino +
                   L(" del marchio", " in the brand");
        return voce.valore + L(" · colore nuovo, fuori dal marchio", " · new color, off-brand");
    }
    if (voce.tipo == "carattere") return voce.valore + L(" · carattere nuovo", " · new font");
    const auto [testo, sfondo] = coppia(voce);
    // With a ratio of 3 and no serve the line tells of 3:1 where 4.5:1 is needed; a ratio that
    // isn't set is shown as 0.
    return L("Testo poco leggibile: ", "Hard-to-read text: ") + testo + L(" su ", " on ") + sfondo + ", " +
           Marchio::numero(voce.rapporto.value_or(0)) + ":1 " + L("(serve ", "(needs ") +
           Marchio::numero(voce.serve.value_or(4.5)) + ":1)";
}

std::string SezioneMarchio::secondaRiga(const VoceMarchio& voce) { return "in " + Marchio::dove(voce); }

SezioneMarchio::SezioneMarchio(StatoApp& stato, const EsitoMarchio& esito, const ProgettoVelmora& progetto,
                               QWidget* parent)
    : SezioneFinestra(titolo(esito), new QWidget, attenzione(esito) ? Stile::arancio() : Stile::colore(), parent) {
    auto* l = colonna(contenuto(), 10);
    l->addWidget(richiamo(spiegazione(esito)));
    l->addWidget(riquadro(esito));

    if (esito.daConfermare) {
        auto* conferma = new QWidget;
        auto* lc = colonna(conferma, 6);
        lc->addWidget(scritta(L("Sono il tuo marchio? Confermalo una volta: da lì Velmora ti dirà i colori e i "
                                "caratteri nuovi.",
                                "Is this your brand? Confirm it once: from then on Velmora tells you about new "
                                "colors and fonts."),
                              Stile::Testo::corpo)
                          ->aCapo());
        // The action keeps a copy of the brand listed above, so a click confirms just what the
        // user has seen, even if a later check finds something else.
        lc->addWidget(pulsante(L("Sì, è il mio marchio", "Yes, it's my brand"),
                               [&stato, progetto, m = esito.marchio] { stato.confermaMarchio(progetto, m); }),
                      0, Qt::AlignLeft);
        l->addWidget(conferma);
    }

    // The findings keep the order of the outcome; nothing is sorted here.
    for (const auto& v : esito.voci) l->addWidget(riga(stato, progetto, v));
    // Offered from two findings on, since with one it would only repeat the button in its row. The
    // list is copied, so a click covers the findings shown here and none that turn up later.
    if (esito.voci.size() >= 2)
        l->addWidget(pulsante(L("Sono tutti voluti", "They're all intended"),
                              [&stato, progetto, voci = esito.voci] { stato.marchioTuttiVoluti(progetto, voci); }),
                     0, Qt::AlignLeft);

    if (!esito.immagini.empty()) l->addWidget(immagini(esito.immagini));
}

} // namespace velmora
