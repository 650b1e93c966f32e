#pragma once
// The application's symbol, a measuring arc with scale marks, two radii, a needle and a
// pivot, drawn at any size; and the tray icon made of it.

#include <QColor>
#include <QIcon>
#include <QImage>

namespace velmora {

// A new square image of `pixel` x `pixel` (premultiplied ARGB, 8 bits a channel) holding
// the symbol in `colore` on a transparent ground; an empty image for a side below 1 or
// above 8192.
QImage simboloVelmora(int pixel, const QColor& colore);

// The symbol as an icon of `punti` x `punti` device-independent pixels, holding the
// drawings at n, 2n and 3n pixels (n the whole part of `punti`) so that every screen
// scale finds a sharp one. A template icon counts only by its opacity: the system may
// paint it in the colour around it. Empty for a size that is not finite, below 1 or above 8192; a drawing that would be
// too large is left out.
QIcon immagineVelmora(double punti, const QColor& colore = Qt::black, bool modello = true);

// The 18-point tray icon: in attention, the symbol in Stile::iconaAttenzione, drawn as it
// is; otherwise on macOS a black template that the menu bar tints, and on Linux the symbol
// in Stile::iconaVassoio, which reads on light and dark trays alike. Larger pictures of it
// ask for more points.
QIcon iconaVelmora(bool attenzione, double punti = 18);

// The application's own icon, for the desktop's menus and its windows: the symbol in white on
// a rounded square of the accent colour, `lato` pixels wide; empty for a side below 1 or
// above 8192.
QImage iconaApplicazione(int lato);

} // namespace velmora
