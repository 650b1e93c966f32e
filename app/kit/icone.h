#pragma once
// The small symbols of the interface, drawn by us under the names of the platform symbol
// set that the windows use ("arrow.clockwise", "checkmark.circle", ...), so that every
// desktop and every offscreen picture shows the same ones. One table maps each name to its
// drawing; a name not in it draws nothing.

#include <QColor>
#include <QPixmap>
#include <QRectF>

#include <string_view>
#include <vector>

class QPainter;

namespace velmora::Icone {

// True when the table has a drawing for the name.
bool esiste(std::string_view nome);
// The names in the table, sorted.
std::vector<std::string_view> nomi();

// Draws the named symbol to fill the square (centred in `dove` when it is not square) in
// `colore`. False, with nothing drawn, for a name not in the table.
bool disegna(QPainter& p, const QRectF& dove, std::string_view nome, const QColor& colore);

// The symbol on a transparent square of `lato` device-independent pixels at the device
// pixel ratio given; an empty square for a name not in the table.
QPixmap immagine(std::string_view nome, int lato, const QColor& colore, qreal rapporto = 1);

} // namespace velmora::Icone
