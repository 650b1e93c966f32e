#pragma once
// Pictures of views, drawn off screen: what the screenshot run writes and what the tests
// look at.

#include <QImage>

#include <optional>
#include <string>

class QWidget;

namespace velmora::Istantanea {

// The view laid out at a fixed width over the window background, as a picture at the
// device pixel ratio given. Height: `altezza` when given (through Schermo::altezzaFinestra
// while a test screen height is set), else the view's own fitting height, at least 200.
// The view must have no parent; it has none again afterwards, hidden.
QImage immagine(QWidget* vista, int larghezza, std::optional<double> altezza = std::nullopt, double rapporto = 1);

// Writes the view's picture as PNG to `nome`, at the ratio rapporto() gives. Pending work
// gets 0.6 seconds of the event loop first, so that results handed back to the main
// thread show. A write error is ignored.
void foto(QWidget* vista, int larghezza, const std::string& nome, std::optional<double> altezza = std::nullopt);

// The device pixel ratio of the pictures: QT_SCALE_FACTOR when it is a number above 0,
// else 1, whatever the screens say, so that two machines give pictures of one size.
double rapporto();

} // namespace velmora::Istantanea
