/*
 * Works out how tall a window may be, and shrinks or moves an open one to fit. altezzaFinestra()
 * builds on altezzaUtile(), which prefers the test value to any screen, and adatta() applies the
 * result.
 */
#include "kit/schermo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmora::Schermo {

namespace {

// Title bar and margin above and below a window's content.
constexpr double titolo = 28, margine = 24;

QScreen* principale() {
    // Screens exist only under a QGuiApplication; without one the caller gets nullptr and must
    // cope.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    if (QWindow* w = QGuiApplication::focusWindow(); w && w->screen()) return w->screen();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s;
    const auto schermi = QGuiApplication::screens();
    return schermi.isEmpty() ? nullptr : schermi.first();
}

} // namespace

std::optional<double> decimale(const char* v) {
    if (!v) return std::nullopt;
    const char* fine = v + std::strlen(v);
    double d = 0;
    auto [resto, errore] = std::from_chars(v, fine, d);
    // Refuses trailing text such as "800px", and also "inf" and "nan", which from_chars itself
    // accepts.
    if (errore != std::errc() || resto != fine || resto == v || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> prova() { return decimale(std::getenv("VELMORA_PROVA_SCHERMO")); }

bool foto() {
    return QCoreApplication::instance() && QCoreApplication::arguments().contains(QStringLiteral("--istantanea"));
}

double altezzaUtile() {
    if (auto p = prova()) return *p;
    if (QScreen* s = principale()) return s->availableGeometry().height();
    return 800;
}

// With 800 usable, 800 - 28 - 24 = 748: a wish of 1000 becomes 748, one of 500 stays. With 320
// usable, the 268 left is raised to 300.
double altezzaFinestra(double voluta) { return std::max(300.0, std::min(voluta, altezzaUtile() - titolo - margine)); }

void adatta(QWidget* finestra) {
    const double t = altezzaFinestra(finestra->height());
    if (finestra->height() > t) finestra->resize(finestra->width(), static_cast<int>(t));
    QScreen* s = finestra->screen();
    if (!s) s = principale();
    if (!s) return;
    const QRect utile = s->availableGeometry();
    // Taken after the resize, and with the title bar, since move() places the frame's corner.
    QRect cornice = finestra->frameGeometry();
    if (utile.contains(cornice)) return;
    cornice.moveCenter(utile.center());
    finestra->move(cornice.topLeft());
}

} // namespace velmora::Schermo
