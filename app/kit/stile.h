#pragma once
// The application's look, in one place: its named colours with a light and a dark value,
// the colours it takes from the palette, the light and dark palettes it can force, and its
// text styles as sizes relative to the platform's interface font.
//
// A colour is resolved against the palette it is drawn with, so a window follows the
// theme it is shown in; VELMORA_FOTO_TEMA forces one theme on the whole application.

#include <QColor>
#include <QFont>
#include <QPalette>

#include <optional>

class QWidget;

namespace velmora {

// A colour with a light and a dark value, or a colour role of the palette, at an opacity.
class Colore {
  public:
    // The same in both themes.
    Colore(QColor fisso);
    Colore(QColor chiaro, QColor scuro);
    // A colour of the palette drawn with (its active group unless given).
    static Colore ruolo(QPalette::ColorRole ruolo, QPalette::ColorGroup gruppo = QPalette::Active);

    // The same colour at `opacita` times its own opacity.
    Colore conOpacita(double opacita) const;
    // The same colour, or one moved towards the palette's text colour as far as needed, so
    // that it stands at least `rapporto`:1 against the window colour and against the
    // strongest tint the kit lays under texts (the text colour at 12% over the window).
    // A palette of the desktop's own may have paler secondary texts than ours.
    Colore almeno(double rapporto) const;
    QColor per(const QPalette& palette) const;
    // Against the widget's palette.
    QColor per(const QWidget* widget) const;

    bool operator==(const Colore&) const = default;

  private:
    Colore() = default;
    QColor chiaro_, scuro_;
    std::optional<QPalette::ColorRole> ruolo_;
    QPalette::ColorGroup gruppo_ = QPalette::Active;
    double opacita_ = 1;
    double almeno_ = 0;
};

namespace Stile {

// The accent (indigo): prominent buttons, the symbol, other accents.
const Colore& colore();
// The accent as the update dot of the tray icon takes it; the same colour as colore().
const Colore& nsColore();
// Good states: all in line, done.
const Colore& verde();
// Attention: something to check, alerts, highlighted counters.
const Colore& arancio();
// Failures that stop an action (the system's red).
const Colore& rosso();
// The tray icon when it calls for attention; one value for both themes.
QColor iconaAttenzione();
// The plain tray icon where the tray does not tint it (Linux): a grey at least 3:1 against
// a white tray and against a dark one (#303030), whatever the application's theme.
QColor iconaVassoio();

// The label colours of the palette: primary text, secondary (the placeholder text, at
// least 4.6:1 on the window and the kit's tints) and tertiary (disabled text, at least
// 3.1:1 there).
Colore primario();
Colore secondario();
Colore terziario();
// Frames of controls and dividers (the palette's mid colour), at least 3.1:1 against what
// they stand on.
Colore bordo();
// What shows the keyboard's focus on a control: the accent, at least 3.1:1 against what
// the control stands on.
Colore fuoco();

// The contrast ratio of two colours as WCAG 2 computes it from their sRGB values (their
// opacity is not looked at): from 1 (the same) to 21 (black on white).
double contrasto(const QColor& a, const QColor& b);

// A palette is dark when its window colour is darker than middle grey.
bool scuro(const QPalette& palette);
// VELMORA_FOTO_TEMA: "chiaro" forces the light theme, "scuro" the dark one; anything
// else (or nothing) leaves the system's.
std::optional<bool> temaForzato();
// The complete light or dark palette of the application.
QPalette paletta(bool scuro);
// A desktop's own dark palette, far from ours: frames one shade off the window, a half
// transparent placeholder text. VELMORA_FOTO_TEMA "sistema-scuro" starts the application
// with it as the system's, under Fusion wrapped in a style of another name, so that the
// pictures show the kit on such a desktop.
QPalette palettaSistemaScura();
// Applies the forced theme, if any, to the whole application (its own style, so the
// platform's theme cannot mix its colours in), and the kit's way of drawing controls over
// Qt's own Fusion style whenever the style is Fusion or built on it. Call after creating
// the application.
void applicaTema();

// Text styles, as point sizes on a desktop whose interface font is 13 points; carattere()
// scales them to the platform's interface font.
namespace Testo {
inline constexpr double corpo = 13;       // body
inline constexpr double richiamo = 12;    // callout
inline constexpr double didascalia = 10;  // caption
inline constexpr double intestazione = 13; // headline (semibold)
inline constexpr double titolo3 = 15;     // third title
inline constexpr double titolo2 = 17;     // second title
inline constexpr double titolo = 22;      // title
inline constexpr double titoloGrande = 26; // large title
} // namespace Testo

// The platform's interface font at a style's size and the given weight.
QFont carattere(double punti, QFont::Weight peso = QFont::Normal);
// The platform's fixed-width font at a style's size.
QFont monospaziato(double punti = Testo::corpo);

} // namespace Stile

} // namespace velmora
