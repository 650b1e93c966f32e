#include "kit/simbolo_velmora.h"

#include "kit/simbolo.h"

#include <QPainter>
#include <QPaintEngine>

#include <cmath>

namespace velmora {

SimboloVelmora::SimboloVelmora(double lato, Colore colore, QWidget* parent)
    : QWidget(parent), lato_(lato), colore_(std::move(colore)) {
    const int l = static_cast<int>(std::ceil(lato));
    setFixedSize(l, l);
}

void SimboloVelmora::impostaColore(Colore colore) {
    colore_ = std::move(colore);
    update();
}

void SimboloVelmora::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn at the pixels of the device painted on (a screen, or a picture at another
    // ratio: the engine's device, since the painter names the widget), so it is sharp at
    // every scale.
    const QPaintDevice* d = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const qreal rapporto = d ? d->devicePixelRatioF() : devicePixelRatioF();
    QImage img = simboloVelmora(static_cast<int>(std::lround(lato_ * rapporto)), colore_.per(this));
    if (img.isNull()) return;
    img.setDevicePixelRatio(rapporto);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, lato_, lato_), img);
}

} // namespace velmora
