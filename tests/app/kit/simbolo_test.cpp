// The application's symbol and the tray icon, checked on saved pictures by a few pixels
// whose place the geometry fixes.

#include "kit/simbolo.h"

#include "app/misura.h"
#include "kit/stile.h"
#include "support/prove.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The pixel under a point given as the drawing gives it: fractions of the side, y upward.
QColor sotto(const QImage& img, double x, double y) {
    const double s = img.width();
    return img.pixelColor(static_cast<int>(std::floor(x * s)), static_cast<int>(std::floor(s - y * s)));
}

// A point at `angolo` degrees and `raggio` (fraction of the side) from the symbol's centre.
std::pair<double, double> polare(double angolo, double raggio) {
    const double a = angolo * M_PI / 180;
    return {0.5 + raggio * std::cos(a), 0.84 + raggio * std::sin(a)};
}

QImage salvaERileggi(const QImage& img, const std::string& percorso) {
    EXPECT_TRUE(img.save(QString::fromStdString(percorso), "PNG"));
    return QImage(QString::fromStdString(percorso)).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(Simbolo, PixelDiProva) {
    prove::CartellaTemporanea cartella;
    const std::pair<const char*, QColor> colori[] = {
        {"chiaro", Stile::colore().per(Stile::paletta(false))},
        {"scuro", Stile::colore().per(Stile::paletta(true))},
        {"attenzione", Stile::iconaAttenzione()},
    };
    EXPECT_EQ(colori[0].second, QColor(67, 56, 202));
    EXPECT_EQ(colori[1].second, QColor(165, 180, 252));
    for (int lato : {18, 64, 512})
        for (const auto& voce : colori) {
            const std::string nome = voce.first;
            const QColor colore = voce.second;
            SCOPED_TRACE(std::to_string(lato) + " " + nome);
            const QImage img = salvaERileggi(simboloVelmora(lato, colore),
                                             cartella / (std::to_string(lato) + "-" + nome + ".png"));
            ASSERT_EQ(img.size(), QSize(lato, lato));
            auto pieno = [&](std::pair<double, double> p) {
                const QColor c = sotto(img, p.first, p.second);
                EXPECT_EQ(c.alpha(), 255);
                EXPECT_EQ(c.rgb(), colore.rgb());
            };
            auto vuoto = [&](std::pair<double, double> p, int massimo) {
                EXPECT_LE(sotto(img, p.first, p.second).alpha(), massimo);
            };
            vuoto({0, 1}, 0);                // top-left corner
            vuoto({0.99, 0.01}, 0);          // bottom-right corner
            pieno({0.5, 0.84});              // the pivot
            pieno(polare(-81, 0.6));         // the band between two marks
            vuoto(polare(-75, 0.35), 60);    // inside the fan, between the needle and a radius
            // The marks cut the band: the middle one through its outer half. At 18 pixels a
            // mark is 1.2 pixels wide and leaves no pixel wholly clear.
            vuoto(polare(-90, 0.64), lato < 20 ? 160 : 0);
            vuoto(polare(-72, 0.64), lato < 20 ? 160 : 0);
            // The needle's tip covers the left mark's inner end.
            if (lato >= 64) pieno(polare(-105.12, 0.56));
        }
    EXPECT_TRUE(simboloVelmora(0, Qt::black).isNull());
}

TEST(Simbolo, ImmagineEIcona) {
    auto lati = [](const QIcon& i) {
        std::vector<int> r;
        for (const QSize& s : i.availableSizes()) r.push_back(s.width());
        return r;
    };
    EXPECT_EQ(lati(immagineVelmora(18)), (std::vector<int>{18, 36, 54}));
    EXPECT_EQ(lati(immagineVelmora(34.7)), (std::vector<int>{34, 68, 102}));
    EXPECT_TRUE(immagineVelmora(18).isMask());
    EXPECT_FALSE(immagineVelmora(18, Qt::red, false).isMask());
    EXPECT_TRUE(immagineVelmora(std::nan("")).isNull());
    EXPECT_TRUE(immagineVelmora(0.5).isNull());

    // The tray icon, drawn at 18 points on a screen of ratio 1, in each theme.
    prove::CartellaTemporanea cartella;
    for (bool scuro : {false, true}) {
        QApplication::setPalette(Stile::paletta(scuro));
        for (bool attenzione : {false, true}) {
            SCOPED_TRACE(std::string(scuro ? "scuro" : "chiaro") + (attenzione ? " attenzione" : ""));
            const QIcon icona = iconaVelmora(attenzione);
            EXPECT_EQ(lati(icona), (std::vector<int>{18, 36, 54}));
            const QImage img = salvaERileggi(icona.pixmap(QSize(18, 18), 1.0).toImage(),
                                             cartella / (std::to_string(scuro) + std::to_string(attenzione) + ".png"));
            ASSERT_EQ(img.size(), QSize(18, 18));
            const QColor perno = sotto(img, 0.5, 0.84);
#if defined(__APPLE__)
            EXPECT_EQ(icona.isMask(), !attenzione);
            EXPECT_EQ(perno.rgb(), attenzione ? QColor(192, 95, 0).rgb() : QColor(Qt::black).rgb());
#else
            // Trays here show the icon as drawn, whatever the application's theme: it reads
            // on a white tray and on a dark one alike.
            EXPECT_FALSE(icona.isMask());
            EXPECT_EQ(perno.rgb(), attenzione ? QColor(192, 95, 0).rgb() : Stile::iconaVassoio().rgb());
            for (const QColor vassoio : {QColor(Qt::white), QColor(0x30, 0x30, 0x30)}) {
                QImage su(54, 54, QImage::Format_ARGB32);
                su.fill(vassoio);
                QPainter p(&su);
                icona.paint(&p, su.rect());
                p.end();
                EXPECT_GE(prove::piuForte(su, su.rect(), vassoio), 3) << vassoio.name().toStdString();
            }
#endif
        }
    }
}
