#include "kit/simbolo.h"

#include "kit/stile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The geometry is given with y growing upward from the bottom-left corner, angles in
// degrees counter-clockwise from the x axis; on the image y grows downward, so every
// point goes through su() and Qt's arc angles (counter-clockwise as seen) stay as given.
struct Tela {
    double s;
    QPointF su(double x, double y) const { return {x, s - y}; }
};

} // namespace

QImage simboloVelmora(int pixel, const QColor& colore) {
    // Beyond this an image would take more than a quarter of a gigabyte.
    if (pixel < 1 || pixel > 8192) return {};
    QImage img(pixel, pixel, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return {};
    img.fill(Qt::transparent);

    const double s = pixel;
    const Tela t{s};
    const double cx = 0.5 * s, cy = 0.84 * s;
    const double R = 0.68 * s, W = 0.16 * s, r = R - 0.5 * W;
    // 36 degrees either side of straight down.
    const double sin36 = 0.5877852522924731, cos36 = 0.8090169943749475;

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    auto tratto = [&](double larghezza, Qt::PenCapStyle estremi) {
        p.setPen(QPen(colore, larghezza, Qt::SolidLine, estremi));
        p.setBrush(Qt::NoBrush);
    };

    // The two radii.
    tratto(0.085 * s, Qt::RoundCap);
    p.drawLine(t.su(cx, cy), t.su(cx - sin36 * r, cy - cos36 * r));
    p.drawLine(t.su(cx, cy), t.su(cx + sin36 * r, cy - cos36 * r));

    // The arc through straight down; each end 36 degrees plus 0.06 radian from it.
    tratto(W, Qt::FlatCap);
    const double inizio = -129.43774677078494, fine = -50.56225322921506;
    QPainterPath arco;
    const QRectF cerchio(t.su(cx - r, cy + r), QSizeF(2 * r, 2 * r));
    arco.arcMoveTo(cerchio, inizio);
    arco.arcTo(cerchio, inizio, fine - inizio);
    p.drawPath(arco);

    // Three scale marks cut out of the band from just outside it to a little past its middle.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    tratto(std::max(0.045 * s, 1.2), Qt::RoundCap);
    const double direzioni[][2] = {{-0.3090169943749474, -0.9510565162951535}, {0, -1}, {0.3090169943749474, -0.9510565162951535}};
    for (const auto& d : direzioni)
        p.drawLine(t.su(cx + d[0] * (R + 1), cy + d[1] * (R + 1)),
                   t.su(cx + d[0] * (R - 0.55 * W), cy + d[1] * (R - 0.55 * W)));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The needle, 15.12 degrees left of straight down, over the left mark's inner end.
    tratto(0.09 * s, Qt::RoundCap);
    const double ago = R - 0.45 * W;
    p.drawLine(t.su(cx, cy), t.su(cx - 0.26084150628989694 * ago, cy - 0.9653816388332739 * ago));

    // The pivot.
    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    p.drawEllipse(t.su(cx, cy), 0.095 * s, 0.095 * s);
    return img;
}

QIcon immagineVelmora(double punti, const QColor& colore, bool modello) {
    QIcon icona;
    if (!std::isfinite(punti) || punti < 1 || punti > 8192) return icona;
    const int n = static_cast<int>(punti);
    for (int k = 1; k <= 3; ++k) {
        QPixmap pm = QPixmap::fromImage(simboloVelmora(k * n, colore));
        if (pm.isNull()) continue;
        pm.setDevicePixelRatio(k * n / punti);
        icona.addPixmap(pm);
    }
    icona.setIsMask(modello);
    return icona;
}

QIcon iconaVelmora(bool attenzione, double punti) {
    if (attenzione) return immagineVelmora(punti, Stile::iconaAttenzione(), false);
#if defined(__APPLE__)
    return immagineVelmora(punti, Qt::black, true);
#else
    // Trays here draw the icon as it is, on a light panel or a dark one, whatever the
    // application's own theme.
    return immagineVelmora(punti, Stile::iconaVassoio(), false);
#endif
}

QImage iconaApplicazione(int lato) {
    if (lato < 1 || lato > 8192) return {};
    QImage img(lato, lato, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The square leaves a small margin, as the desktop's other icons do.
    const double margine = lato * 0.06;
    const QRectF quadrato(margine, margine, lato - 2 * margine, lato - 2 * margine);
    p.setPen(Qt::NoPen);
    p.setBrush(Stile::colore().per(Stile::paletta(false)));
    p.drawRoundedRect(quadrato, quadrato.width() * 0.22, quadrato.width() * 0.22);
    // The symbol's ink lies a little above its square's middle: lowered to sit centred.
    const int s = static_cast<int>(std::lround(quadrato.width() * 0.78));
    const QImage simbolo = simboloVelmora(std::max(s, 1), Qt::white);
    const QPointF angolo(quadrato.center().x() - s / 2.0, quadrato.center().y() - s / 2.0 + s * 0.045);
    p.drawImage(angolo, simbolo);
    return img;
}

} // namespace velmora
