#include "kit/stile.h"

#include "kit/stile_controlli.h"

#include <QApplication>
#include <QFontDatabase>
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
// the window and on its strongest tint.
QColor conContrasto(const QColor& c, const QPalette& palette, double rapporto) {
    const QColor testo = palette.color(QPalette::WindowText), finestra = palette.color(QPalette::Window);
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
    if (almeno_ > 0) c = conContrasto(c, palette, almeno_);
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
    // 3.1:1 on the window and on the tints the kit lays under them.
    struct Valori {
        QColor finestra, testo, base, alternata, pulsante, secondario, spento, bordo, link;
    };
    const Valori v = scuro ? Valori{{38, 38, 40},    {235, 235, 235}, {30, 30, 31},    {46, 46, 48},    {62, 62, 65},
                                    {170, 170, 174}, {138, 138, 142}, {142, 142, 146}, {165, 180, 252}}
                           : Valori{{236, 236, 236}, {29, 29, 31},    {255, 255, 255}, {245, 245, 245}, {250, 250, 250},
                                    {89, 89, 93},    {116, 116, 120}, {112, 112, 116}, {67, 56, 202}};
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

void applicaTema() {
    const auto t = temaForzato();
    if (t) {
        QApplication::setStyle(stileControlli(QStyleFactory::create(QStringLiteral("Fusion"))));
        QApplication::setPalette(paletta(*t));
        return;
    }
    // Another desktop's own style draws its controls as that desktop wants them.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(stileControlli(QStyleFactory::create(QStringLiteral("Fusion"))));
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
