/*
 * Turns a symbol's name into strokes and fills on a QPainter. disegna() looks the name up in
 * tabella(), moves and scales the painter so that the target square becomes the unit square, and
 * calls the function found there with a Penna, which carries the painter and the colour. The
 * drawing functions may leave pen and brush changed, since disegna() saves the painter before and
 * restores it after. immagine() takes the same path onto a transparent pixmap. A new symbol needs
 * a function of the Disegno shape and an entry in tabella().
 */
#include "kit/icone.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora::Icone {

namespace {

// Every drawing works in a unit square, y downward, with one stroke width for the
// outlines, so the symbols weigh alike beside a line of text.
constexpr double tratto = 0.085;

// Holds the painter by reference, so it must not outlive it. The helpers leave their pen and brush
// set on the painter, and drawings rely on that: what follows a call is drawn in the style that
// call chose.
struct Penna {
    QPainter& p;
    QColor colore;

    // The width is in unit-square terms and grows with the painter's scale: the default 0.085 is
    // 1.7 pixels wide on a square of 20.
    void linea(double larghezza = tratto) {
        p.setPen(QPen(colore, larghezza, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    void pieno() {
        p.setPen(Qt::NoPen);
        p.setBrush(colore);
    }
    // Radius 0.42 plus half the stroke reaches 0.4625 from the centre, so the outline stays inside
    // the square. The line style remains set for whatever is drawn within the circle.
    void cerchio() {
        linea();
        p.drawEllipse(QPointF(0.5, 0.5), 0.42, 0.42);
    }
    // An open arc, angles in degrees counter-clockwise from three o'clock.
    void arco(const QRectF& cerchio, double inizio, double ampiezza) {
        linea();
        QPainterPath a;
        a.arcMoveTo(cerchio, inizio);
        a.arcTo(cerchio, inizio, ampiezza);
        p.drawPath(a);
    }
    // Leaves the painter without a pen, so a stroke after a dot needs linea() again.
    void punto(QPointF c, double raggio) {
        pieno();
        p.drawEllipse(c, raggio, raggio);
    }
};

// Path operations flatten curves at a fixed tolerance in path units: they work on the
// unit square scaled up by this, and the result is drawn scaled back.
constexpr double fine = 100;

// Expects a path already scaled up by `fine` and draws it back at unit size. The pen is scaled up
// too, since the painter shrinks it along with the path: 7.5 here comes out as 0.075. The restore
// also brings back the caller's pen and brush.
void disegnaFine(Penna& d, const QPainterPath& grande, bool pieno) {
    d.p.save();
    d.p.scale(1 / fine, 1 / fine);
    if (pieno) {
        d.p.setPen(Qt::NoPen);
        d.p.setBrush(d.colore);
    } else {
        d.p.setPen(QPen(d.colore, 0.075 * fine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        d.p.setBrush(Qt::NoBrush);
    }
    d.p.drawPath(grande);
    d.p.restore();
}

QPainterPath frecciaGiu() {
    QPainterPath f;
    f.moveTo(0.5, 0.28);
    f.lineTo(0.5, 0.7);
    f.moveTo(0.32, 0.53);
    f.lineTo(0.5, 0.71);
    f.lineTo(0.68, 0.53);
    return f;
}

// The bar's round caps add 0.05 beyond `alto` and `basso`, which the distance to `puntino` has to
// allow for. It ends in the fill style left by punto().
void esclamativo(Penna& d, double alto, double basso, double puntino) {
    d.linea(0.1);
    d.p.drawLine(QPointF(0.5, alto), QPointF(0.5, basso));
    d.punto(QPointF(0.5, puntino), 0.055);
}

void arrowClockwise(Penna& d) {
    d.arco(QRectF(0.14, 0.16, 0.72, 0.72), 60, 300);
    // The head at the arc's end (the top), pointing on clockwise.
    d.pieno();
    QPolygonF testa{{0.46, 0.04}, {0.72, 0.17}, {0.47, 0.32}};
    d.p.drawPolygon(testa);
}

void arrowDownCircle(Penna& d) {
    d.cerchio();
    d.linea();
    d.p.drawPath(frecciaGiu());
}

void arrowDownCircleFill(Penna& d) {
    const QTransform su = QTransform::fromScale(fine, fine);
    QPainterPath disco;
    disco.addEllipse(QPointF(0.5, 0.5) * fine, 0.46 * fine, 0.46 * fine);
    QPainterPathStroker s;
    s.setWidth(0.1 * fine);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    // The arrow's stroke is turned into an area and cut out of the disc, so the arrow is a hole
    // through which the background shows, with no second colour needed.
    disegnaFine(d, disco.subtracted(s.createStroke(su.map(frecciaGiu()))), true);
}

void checkmarkCircle(Penna& d) {
    d.cerchio();
    // Drawn with the pen that cerchio() left set.
    d.p.drawPolyline(QPolygonF{{0.31, 0.52}, {0.45, 0.66}, {0.7, 0.36}});
}

void exclamationmarkCircle(Penna& d) {
    d.cerchio();
    esclamativo(d, 0.27, 0.56, 0.72);
}

void exclamationmarkTriangle(Penna& d) {
    d.linea();
    d.p.drawPolygon(QPolygonF{{0.5, 0.1}, {0.94, 0.88}, {0.06, 0.88}});
    esclamativo(d, 0.38, 0.63, 0.76);
}

void questionmarkCircle(Penna& d) {
    d.cerchio();
    d.linea(0.1);
    QPainterPath q;
    q.moveTo(0.36, 0.4);
    q.cubicTo(0.36, 0.22, 0.64, 0.22, 0.64, 0.38);
    q.cubicTo(0.64, 0.5, 0.5, 0.5, 0.5, 0.6);
    d.p.drawPath(q);
    d.punto(QPointF(0.5, 0.74), 0.055);
}

void chevronRight(Penna& d) {
    d.linea(0.11);
    d.p.drawPolyline(QPolygonF{{0.36, 0.16}, {0.68, 0.5}, {0.36, 0.84}});
}

void power(Penna& d) {
    // From 125 degrees through 290 the arc ends at 415, that is 55, which leaves a gap of 70
    // degrees centred on the top for the bar.
    d.arco(QRectF(0.12, 0.16, 0.76, 0.76), 125, 290);
    d.p.drawLine(QPointF(0.5, 0.06), QPointF(0.5, 0.5));
}

void gearshape(Penna& d) {
    // Eight teeth on a ring, outlined, with the hub hole.
    QPainterPath ruota;
    ruota.addEllipse(QPointF(0.5, 0.5) * fine, 0.33 * fine, 0.33 * fine);
    for (int i = 0; i < 8; ++i) {
        QPainterPath dente;
        // The tooth is built upright around the origin, from 0.46 to 0.26 out. Its foot lies
        // inside the ring's radius of 0.33, so the union joins the two without a seam.
        dente.addRoundedRect(QRectF(-0.075 * fine, -0.46 * fine, 0.15 * fine, 0.2 * fine), 0.03 * fine, 0.03 * fine);
        QTransform t;
        // Qt applies the transform given last first: the tooth turns about the origin and only
        // then moves to the centre. Swapped, the teeth would swing away from the wheel.
        t.translate(0.5 * fine, 0.5 * fine);
        t.rotate(45.0 * i);
        ruota = ruota.united(t.map(dente));
    }
    // One outline for the united shape, so no line shows where a tooth meets the ring.
    disegnaFine(d, ruota.simplified(), false);
    d.linea(0.075);
    d.p.drawEllipse(QPointF(0.5, 0.5), 0.12, 0.12);
}

void ruler(Penna& d) {
    // The ruler is drawn level around the origin and tilted by the painter. The restore below
    // undoes the tilt.
    d.p.save();
    d.p.translate(0.5, 0.5);
    d.p.rotate(-45);
    d.linea(0.075);
    d.p.drawRoundedRect(QRectF(-0.46, -0.15, 0.92, 0.3), 0.04, 0.04);
    for (int i = 1; i <= 5; ++i) {
        // Five marks divide the length into six equal parts, the third falling at x = 0. Odd marks
        // are 0.13 long and even ones 0.19.
        const double x = -0.46 + 0.92 * i / 6;
        d.p.drawLine(QPointF(x, -0.15), QPointF(x, i % 2 ? -0.02 : 0.04));
    }
    d.p.restore();
}

void textBookClosed(Penna& d) {
    d.linea(0.075);
    d.p.drawRoundedRect(QRectF(0.17, 0.08, 0.66, 0.84), 0.08, 0.08);
    d.p.drawLine(QPointF(0.33, 0.08), QPointF(0.33, 0.92));
    d.p.drawLine(QPointF(0.45, 0.3), QPointF(0.7, 0.3));
    d.p.drawLine(QPointF(0.45, 0.45), QPointF(0.7, 0.45));
}

// A closed book without the lines of text: the cover and its spine.
void bookClosed(Penna& d) {
    d.linea(0.075);
    d.p.drawRoundedRect(QRectF(0.17, 0.08, 0.66, 0.84), 0.08, 0.08);
    d.p.drawLine(QPointF(0.33, 0.08), QPointF(0.33, 0.92));
}

// A lens and its handle towards the lower right.
void magnifyingglass(Penna& d) {
    d.linea();
    d.p.drawEllipse(QPointF(0.42, 0.42), 0.28, 0.28);
    d.linea(0.11);
    d.p.drawLine(QPointF(0.62, 0.62), QPointF(0.88, 0.88));
}

// A padlock: the shackle's arch over a filled body.
void lock(Penna& d) {
    d.linea();
    QPainterPath arco;
    arco.moveTo(0.32, 0.46);
    arco.lineTo(0.32, 0.3);
    // A negative sweep runs clockwise, from the left leg over the top to the right leg.
    arco.arcTo(QRectF(0.32, 0.1, 0.36, 0.36), 180, -180);
    arco.lineTo(0.68, 0.46);
    d.p.drawPath(arco);
    d.pieno();
    // The body starts at 0.44, above the legs' ends at 0.46, and so covers their round caps.
    d.p.drawRoundedRect(QRectF(0.2, 0.44, 0.6, 0.48), 0.08, 0.08);
}

// A shield's outline: a flat top with sloping shoulders, curving down to a point.
QPainterPath formaScudo() {
    QPainterPath scudo;
    scudo.moveTo(0.5, 0.06);
    scudo.lineTo(0.86, 0.2);
    scudo.cubicTo(0.86, 0.58, 0.72, 0.8, 0.5, 0.94);
    scudo.cubicTo(0.28, 0.8, 0.14, 0.58, 0.14, 0.2);
    scudo.closeSubpath();
    return scudo;
}

void shieldLefthalfFilled(Penna& d) {
    const QPainterPath scudo = formaScudo();
    // The left half filled: the shield cut at its middle line.
    QPainterPath sinistra;
    sinistra.addRect(QRectF(0, 0, 0.5, 1));
    d.pieno();
    d.p.drawPath(scudo.intersected(sinistra));
    d.linea(0.075);
    // The outline comes after the fill, so that its full width shows along the filled half.
    d.p.drawPath(scudo);
}

// A dial: a circle, dots along its upper part and a needle from the pivot pointing at a
// third of the way round.
void gaugeWithDotsNeedle33percent(Penna& d) {
    d.cerchio();
    const QPointF c(0.5, 0.56);
    for (int i = 0; i < 5; ++i) {
        // Gives 200, 145, 90, 35 and -20 degrees, symmetrical about the top. The sine is negated
        // below because y runs downward while the angles run counter-clockwise.
        const double a = qDegreesToRadians(200.0 - 55.0 * i);
        d.punto(c + QPointF(0.27 * std::cos(a), -0.27 * std::sin(a)), 0.035);
    }
    d.linea();
    const double a = qDegreesToRadians(140.0);
    d.p.drawLine(c, c + QPointF(0.24 * std::cos(a), -0.24 * std::sin(a)));
    // Drawn last, over the needle's start.
    d.punto(c, 0.07);
}

void checkmarkShield(Penna& d) {
    const QPainterPath scudo = formaScudo();
    d.linea(0.075);
    d.p.drawPath(scudo);
    d.p.drawPolyline(QPolygonF{{0.34, 0.5}, {0.46, 0.62}, {0.67, 0.38}});
}

void handRaised(Penna& d) {
    // Four fingers and the thumb on the palm, outlined as one shape.
    QPainterPath mano;
    mano.addRoundedRect(QRectF(0.27, 0.42, 0.5, 0.5), 0.2, 0.2);
    const double dita[][2] = {{0.27, 0.2}, {0.39, 0.08}, {0.51, 0.1}, {0.63, 0.22}};
    for (const auto& [x, cima] : dita) {
        QPainterPath dito;
        // Whatever its top, a finger ends at 0.6, well inside the palm that begins at 0.42, so the
        // union leaves no line between them.
        dito.addRoundedRect(QRectF(x, cima, 0.12, 0.6 - cima), 0.06, 0.06);
        mano = mano.united(dito);
    }
    QPainterPath pollice;
    pollice.addRoundedRect(QRectF(-0.06, -0.3, 0.12, 0.36), 0.06, 0.06);
    QTransform t;
    // The thumb turns about the origin near its lower end, then moves to the palm's right side.
    // With y downward, 38 degrees leans its tip to the right.
    t.translate(0.74, 0.66);
    t.rotate(38);
    mano = mano.united(t.map(pollice));
    disegnaFine(d, QTransform::fromScale(fine, fine).map(mano).simplified(), false);
}

void arrowUturnBackwardCircle(Penna& d) {
    d.cerchio();
    d.linea();
    QPainterPath u;
    u.moveTo(0.33, 0.41);
    u.lineTo(0.55, 0.41);
    u.cubicTo(0.72, 0.41, 0.72, 0.69, 0.55, 0.69);
    u.lineTo(0.42, 0.69);
    d.p.drawPath(u);
    d.p.drawPolyline(QPolygonF{{0.43, 0.3}, {0.32, 0.41}, {0.43, 0.52}});
}

// A four-pointed star with concave sides, centred on `c`.
QPainterPath stella(QPointF c, double r) {
    QPainterPath s;
    s.moveTo(c + QPointF(0, -r));
    // The centre as control point pulls the side inward: its middle lies r / 4 from the centre
    // along both axes, where a straight side would lie at r / 2.
    s.quadTo(c, c + QPointF(r, 0));
    s.quadTo(c, c + QPointF(0, r));
    s.quadTo(c, c + QPointF(-r, 0));
    s.quadTo(c, c + QPointF(0, -r));
    return s;
}

void sparkles(Penna& d) {
    d.pieno();
    d.p.drawPath(stella({0.42, 0.56}, 0.36));
    d.p.drawPath(stella({0.78, 0.2}, 0.16));
    d.p.drawPath(stella({0.8, 0.8}, 0.1));
}

void squareStack3dUp(Penna& d) {
    // Three layers seen from above: the top one whole, the two below as their lower edges.
    d.linea(0.075);
    d.p.drawPolygon(QPolygonF{{0.5, 0.1}, {0.9, 0.3}, {0.5, 0.5}, {0.1, 0.3}});
    // The top layer's lower edges moved down by 0.2, and by 0.4 for the next. Changing the top
    // shape means moving these along with it.
    d.p.drawPolyline(QPolygonF{{0.1, 0.5}, {0.5, 0.7}, {0.9, 0.5}});
    d.p.drawPolyline(QPolygonF{{0.1, 0.7}, {0.5, 0.9}, {0.9, 0.7}});
}

void locationNorthCircle(Penna& d) {
    d.cerchio();
    d.pieno();
    // The third point, at 0.62, notches the base and makes the triangle an arrowhead.
    d.p.drawPolygon(QPolygonF{{0.5, 0.22}, {0.7, 0.74}, {0.5, 0.62}, {0.3, 0.74}});
}

void folder(Penna& d) {
    d.linea(0.075);
    QPainterPath c;
    c.moveTo(0.08, 0.26);
    c.lineTo(0.08, 0.82);
    c.lineTo(0.92, 0.82);
    c.lineTo(0.92, 0.32);
    c.lineTo(0.48, 0.32);
    c.lineTo(0.4, 0.2);
    c.lineTo(0.12, 0.2);
    // Closing draws the short slope from the tab's top left corner back to the start.
    c.closeSubpath();
    d.p.drawPath(c);
    d.p.drawLine(QPointF(0.08, 0.42), QPointF(0.92, 0.42));
}

void arrowLeftAndRight(Penna& d) {
    d.linea();
    d.p.drawLine(QPointF(0.1, 0.5), QPointF(0.9, 0.5));
    d.p.drawPolyline(QPolygonF{{0.3, 0.3}, {0.1, 0.5}, {0.3, 0.7}});
    d.p.drawPolyline(QPolygonF{{0.7, 0.3}, {0.9, 0.5}, {0.7, 0.7}});
}

void docOnDoc(Penna& d) {
    const QRectF davanti(0.14, 0.3, 0.5, 0.62), dietro(0.36, 0.08, 0.5, 0.62);
    // The sheet behind shows only where the front one leaves room, with a small gap.
    QPainterPath tutto, buco;
    // Larger than the unit square on each side, so that the clip cuts the sheet behind only at the
    // hole and does not trim its outer strokes.
    tutto.addRect(QRectF(-1, -1, 3, 3));
    // The hole reaches 0.08 past the front sheet, whose stroke takes up 0.0375 of that, leaving a
    // visible gap of 0.0425.
    buco.addRect(davanti.adjusted(-0.08, -0.08, 0.08, 0.08));
    d.p.save();
    d.p.setClipPath(tutto.subtracted(buco));
    d.linea(0.075);
    d.p.drawRoundedRect(dietro, 0.08, 0.08);
    // Drops the clip, which would otherwise hide the front sheet. The pen goes back too, hence the
    // second linea().
    d.p.restore();
    d.linea(0.075);
    d.p.drawRoundedRect(davanti, 0.08, 0.08);
}

void textformat(Penna& d) {
    // A capital and a small "a".
    d.linea(0.075);
    d.p.drawPolyline(QPolygonF{{0.06, 0.82}, {0.29, 0.18}, {0.52, 0.82}});
    d.p.drawLine(QPointF(0.15, 0.6), QPointF(0.43, 0.6));
    d.p.drawEllipse(QPointF(0.74, 0.67), 0.13, 0.15);
    d.p.drawLine(QPointF(0.87, 0.48), QPointF(0.87, 0.82));
}

using Disegno = void (*)(Penna&);

// Built once, on the first call. The keys are views of string literals, which last as long as the
// program, so the names that nomi() returns stay valid; the map's ordering is what makes them
// sorted.
const std::map<std::string_view, Disegno>& tabella() {
    static const std::map<std::string_view, Disegno> t{
        {"arrow.clockwise", arrowClockwise},
        {"arrow.down.circle", arrowDownCircle},
        {"arrow.down.circle.fill", arrowDownCircleFill},
        {"arrow.left.and.right", arrowLeftAndRight},
        {"arrow.uturn.backward.circle", arrowUturnBackwardCircle},
        {"book.closed", bookClosed},
        {"checkmark.circle", checkmarkCircle},
        {"checkmark.shield", checkmarkShield},
        {"chevron.right", chevronRight},
        {"doc.on.doc", docOnDoc},
        {"exclamationmark.circle", exclamationmarkCircle},
        {"exclamationmark.triangle", exclamationmarkTriangle},
        {"folder", folder},
        {"gauge.with.dots.needle.33percent", gaugeWithDotsNeedle33percent},
        {"gearshape", gearshape},
        {"hand.raised", handRaised},
        {"location.north.circle", locationNorthCircle},
        {"lock", lock},
        {"magnifyingglass", magnifyingglass},
        {"power", power},
        {"questionmark.circle", questionmarkCircle},
        {"ruler", ruler},
        {"shield.lefthalf.filled", shieldLefthalfFilled},
        {"sparkles", sparkles},
        {"square.stack.3d.up", squareStack3dUp},
        {"text.book.closed", textBookClosed},
        {"textformat", textformat},
    };
    return t;
}

} // namespace

bool esiste(std::string_view nome) { return tabella().count(nome) > 0; }

std::vector<std::string_view> nomi() {
    std::vector<std::string_view> r;
    for (const auto& [n, d] : tabella()) r.push_back(n);
    return r;
}

bool disegna(QPainter& p, const QRectF& dove, std::string_view nome, const QColor& colore) {
    auto i = tabella().find(nome);
    // Leaves before the painter is touched, so an unknown name changes nothing on it.
    if (i == tabella().end()) return false;
    const double lato = std::min(dove.width(), dove.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // In an area of 40 by 20 at the origin the side is 20 and the square starts at (10, 0). Moving
    // comes before scaling, otherwise the offset would be multiplied by the side.
    p.translate(dove.center() - QPointF(lato / 2, lato / 2));
    p.scale(lato, lato);
    Penna d{p, colore};
    i->second(d);
    p.restore();
    return true;
}

QPixmap immagine(std::string_view nome, int lato, const QColor& colore, qreal rapporto) {
    // The pixmap is sized in device pixels: 16 at a ratio of 1.5 gives 24. With the ratio set
    // before the painter opens, drawing still uses coordinates from 0 to `lato`.
    QPixmap pm(QSize(lato, lato) * rapporto);
    pm.setDevicePixelRatio(rapporto);
    // A new pixmap's content is undefined, so it is cleared even when nothing gets drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    disegna(p, QRectF(0, 0, lato, lato), nome, colore);
    return pm;
}

} // namespace velmora::Icone
