// The screen functions, on the offscreen platform's one screen and on test heights.

#include "kit/schermo.h"

#include "support/prove.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace velmora;

TEST(Schermo, AltezzaDiProva) {
    prove::AmbienteProva amb;
    const struct {
        std::optional<std::string> valore;
        std::optional<double> prova;
    } casi[] = {
        {"700", 700}, {"812.5", 812.5}, {std::nullopt, std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"700px", std::nullopt}, {" 700", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    const double schermo = QGuiApplication::primaryScreen()->availableGeometry().height();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.valore.value_or("(none)"));
        amb.imposta("VELMORA_PROVA_SCHERMO", c.valore);
        EXPECT_EQ(Schermo::prova(), c.prova);
        EXPECT_EQ(Schermo::altezzaUtile(), c.prova.value_or(schermo));
    }
}

TEST(Schermo, AltezzaFinestra) {
    prove::AmbienteProva amb;
    const struct {
        const char* utile;
        double voluta, attesa;
    } casi[] = {
        {"900", 640, 640}, {"500", 640, 448}, {"320", 640, 300}, {"900", 100, 300}, {"692", 640, 640}, {"691", 640, 639},
    };
    for (const auto& c : casi) {
        amb.imposta("VELMORA_PROVA_SCHERMO", c.utile);
        EXPECT_EQ(Schermo::altezzaFinestra(c.voluta), c.attesa) << c.utile << " " << c.voluta;
    }
}

TEST(Schermo, Adatta) {
    prove::AmbienteProva amb;
    amb.imposta("VELMORA_PROVA_SCHERMO", "500");
    QWidget finestra;
    finestra.resize(400, 900);
    finestra.move(5000, 5000);
    finestra.show();
    Schermo::adatta(&finestra);
    EXPECT_EQ(finestra.size(), QSize(400, 448));
    // Off its screen: centred on it.
    EXPECT_TRUE(finestra.screen()->availableGeometry().contains(finestra.frameGeometry()));
    EXPECT_EQ(finestra.frameGeometry().center(), finestra.screen()->availableGeometry().center());

    // A window that fits and lies on its screen stays as it is.
    finestra.resize(400, 300);
    finestra.move(10, 20);
    const QRect prima = finestra.frameGeometry();
    Schermo::adatta(&finestra);
    EXPECT_EQ(finestra.frameGeometry(), prima);
}
