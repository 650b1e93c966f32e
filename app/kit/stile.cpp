#include "kit/stile.h"

#include "kit/stile_controlli.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace velmora {

Colore::Colore(QColor fisso) : chiaro_(fisso), scuro_(fisso) {}

Colore::Colore(QColor chiaro, QColor scuro) : chiaro_(chiaro), scuro_(scuro) {}

Colore Colore::ruolo(QPalette::ColorRole ruolo, QPalette::ColorGroup gruppo) {
    Colore c;
    c.ruolo_ = ruolo;
    c.gruppo_ = gruppo;
    return c;
}

Colore Colore::conOpacita(double opacita) const {
    Colore c = *this;
    c.opacita_ *= opacita;
    return c;
}

Colore Colore::almeno(double rapporto) const {
    Colore c = *this;
    c.almeno_ = rapporto;
    return c;
}

namespace {

QColor misto(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                            static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                            static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

// The nearest colour on the way from `c` to the text colour that stands `rapporto`:1 on
// the window and on its strongest tint. The active text's: a disabled control's palette
// would offer its own faint one.
QColor conContrasto(const QColor& c, const QPalette& palette, double rapporto) {
    const QColor testo = palette.color(QPalette::Active, QPalette::WindowText),
                 finestra = palette.color(QPalette::Active, QPalette::Window);
    const QColor tinta = misto(finestra, testo, 0.12);
    auto basta = [&](const QColor& x) {
        return std::min(Stile::contrasto(x, finestra), Stile::contrasto(x, tinta)) >= rapporto;
    };
    if (basta(c)) return c;
    double poco = 0, tanto = 1;
    for (int i = 0; i < 20; ++i) {
        const double t = (poco + tanto) / 2;
        (basta(misto(c, testo, t)) ? tanto : poco) = t;
    }
    return misto(c, testo, tanto);
}

} // namespace

QColor Colore::per(const QPalette& palette) const {
    QColor c = ruolo_ ? palette.color(gruppo_, *ruolo_) : Stile::scuro(palette) ? scuro_ : chiaro_;
    if (almeno_ > 0) {
        // A palette's colour may be partly transparent (Qt's own placeholder text is): what
        // is measured is what shows, the colour laid over the window.
        if (c.alpha() < 255) c = misto(palette.color(QPalette::Active, QPalette::Window), c, c.alphaF());
        c = conContrasto(c, palette, almeno_);
    }
    c.setAlphaF(static_cast<float>(c.alphaF() * opacita_));
    return c;
}

QColor Colore::per(const QWidget* widget) const { return per(widget ? widget->palette() : QPalette()); }

namespace Stile {

const Colore& colore() {
    static const Colore c{QColor(67, 56, 202), QColor(165, 180, 252)};
    return c;
}

const Colore& nsColore() { return colore(); }

const Colore& verde() {
    static const Colore c{QColor(31, 122, 58), QColor(74, 222, 128)};
    return c;
}

const Colore& arancio() {
    static const Colore c{QColor(180, 83, 9), QColor(251, 191, 36)};
    return c;
}

const Colore& rosso() {
    static const Colore c{QColor(215, 0, 21), QColor(255, 69, 58)};
    return c;
}

QColor iconaAttenzione() { return QColor(192, 95, 0); }

QColor iconaVassoio() { return QColor(133, 133, 133); }

Colore primario() { return Colore::ruolo(QPalette::WindowText); }
Colore secondario() { return Colore::ruolo(QPalette::PlaceholderText).almeno(4.6); }
Colore terziario() { return Colore::ruolo(QPalette::WindowText, QPalette::Disabled).almeno(3.1); }
Colore bordo() { return Colore::ruolo(QPalette::Mid).almeno(3.1); }
Colore fuoco() { return colore().almeno(3.1); }

double contrasto(const QColor& a, const QColor& b) {
    auto luminanza = [](const QColor& c) {
        auto lineare = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
    };
    const double la = luminanza(a), lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool scuro(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

std::optional<bool> temaForzato() {
    const char* v = std::getenv("VELMORA_FOTO_TEMA");
    if (!v) return std::nullopt;
    std::string_view t = v;
    if (t == "chiaro") return false;
    if (t == "scuro") return true;
    return std::nullopt;
}

QPalette paletta(bool scuro) {
    // Secondary texts stand at least 4.6:1, tertiary (disabled) ones and frames at least
    // 3.1:1 on the window and on the tints the kit lays under them; tertiary texts, small
    // as they are, also 4.5:1 on the window itself.
    struct Valori {
        QColor finestra, testo, base, alternata, pulsante, secondario, spento, bordo, link;
    };
    const Valori v = scuro ? Valori{{38, 38, 40},    {235, 235, 235}, {30, 30, 31},    {46, 46, 48},    {62, 62, 65},
                                    {170, 170, 174}, {142, 142, 146}, {142, 142, 146}, {165, 180, 252}}
                           : Valori{{236, 236, 236}, {29, 29, 31},    {255, 255, 255}, {245, 245, 245}, {250, 250, 250},
                                    {89, 89, 93},    {104, 104, 108}, {112, 112, 116}, {67, 56, 202}};
    // The two-colour constructor derives the bevel shades (light, mid, dark, shadow).
    QPalette p(v.pulsante, v.finestra);
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool spento = g == QPalette::Disabled;
        for (auto r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(g, r, spento ? v.spento : v.testo);
        p.setColor(g, QPalette::Base, v.base);
        p.setColor(g, QPalette::AlternateBase, v.alternata);
        p.setColor(g, QPalette::PlaceholderText, spento ? v.spento : v.secondario);
        p.setColor(g, QPalette::Mid, v.bordo);
        p.setColor(g, QPalette::Highlight, QColor(79, 70, 229));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Link, v.link);
        p.setColor(g, QPalette::LinkVisited, v.link);
        p.setColor(g, QPalette::ToolTipBase, v.base);
        p.setColor(g, QPalette::ToolTipText, v.testo);
        p.setColor(g, QPalette::BrightText, scuro ? QColor(Qt::white) : QColor(Qt::black));
    }
    return p;
}

namespace {

// The kit draws the controls over Qt's Fusion style, also where a desktop wraps Fusion in a
// proxy style of its own under another name (a colour tool's, a theme's): the kit's style
// then stands between the two, so that both Fusion's own drawing and the desktop's calls
// go through it. Another desktop's own style draws its controls as that desktop wants
// them.
void disegnaControlli() {
    QStyle* s = QApplication::style();
    QProxyStyle* sopra = nullptr;
    while (auto* p = qobject_cast<QProxyStyle*>(s)) {
        if (eStileControlli(p)) return;
        sopra = p;
        s = p->baseStyle();
    }
    if (!s || s->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) return;
    QStyle* nostro = stileControlli(QStyleFactory::create(QStringLiteral("Fusion")));
    if (sopra)
        sopra->setBaseStyle(nostro);
    else
        QApplication::setStyle(nostro);
}

} // namespace

QPalette palettaSistemaScura() {
    // Frames and dividers one shade off the window, the placeholder text half transparent
    // and the disabled text dim: what a desktop's colour tool may well set.
    QPalette p(QColor(64, 64, 64), QColor(49, 49, 49));
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool spento = g == QPalette::Disabled;
        for (auto r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(g, r, spento ? QColor(90, 90, 90) : QColor(Qt::white));
        p.setColor(g, QPalette::Base, QColor(42, 42, 42));
        p.setColor(g, QPalette::AlternateBase, QColor(56, 56, 56));
        p.setColor(g, QPalette::Light, QColor(74, 74, 74));
        p.setColor(g, QPalette::Midlight, QColor(62, 62, 62));
        p.setColor(g, QPalette::Mid, QColor(58, 58, 58));
        p.setColor(g, QPalette::Dark, QColor(36, 36, 36));
        p.setColor(g, QPalette::Shadow, QColor(20, 20, 20));
        p.setColor(g, QPalette::PlaceholderText, QColor(255, 255, 255, 128));
        p.setColor(g, QPalette::Highlight, QColor(18, 96, 138));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Link, QColor(9, 134, 211));
    }
    return p;
}

void applicaTema() {
    const char* v = std::getenv("VELMORA_FOTO_TEMA");
    if (v && std::string_view(v) == "sistema-scuro") {
        // As such a desktop starts the application: its palette, and Fusion under another
        // name.
        QApplication::setStyle(new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        QApplication::setPalette(palettaSistemaScura());
    }
    const auto t = temaForzato();
    if (t) {
        QApplication::setStyle(stileControlli(QStyleFactory::create(QStringLiteral("Fusion"))));
        QApplication::setPalette(paletta(*t));
        return;
    }
    disegnaControlli();
}

QFont carattere(double punti, QFont::Weight peso) {
    QFont f = QGuiApplication::font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * punti / Testo::corpo);
    else
        f.setPixelSize(std::max(1, qRound(f.pixelSize() * punti / Testo::corpo)));
    f.setWeight(peso);
    return f;
}

QFont monospaziato(double punti) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont interfaccia = carattere(punti);
    if (interfaccia.pointSizeF() > 0)
        f.setPointSizeF(interfaccia.pointSizeF());
    else
        f.setPixelSize(interfaccia.pixelSize());
    return f;
}

} // namespace Stile

} // namespace velmora
