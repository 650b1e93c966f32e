// The application's update checks: the consent question, the switch, the version a check
// not started by the user publishes, the update window, the two views and the dot icon.

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/finestra_aggiornamento.h"
#include "aggiornamenti/riga_aggiornamento.h"
#include "aggiornamenti/sezione_aggiornamenti.h"
#include "app/aiuto.h"
#include "base/preferenze.h"
#include "kit/scritta.h"
#include "kit/simbolo.h"
#include "kit/stile.h"
#include "support/chiave_prova.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using Fase = VistaAggiornamento::Fase;
using Versioni = std::vector<std::optional<std::string>>;

namespace {

// A feed server with one signed feed of version 2.1 for a program of version 1.0, and the
// object under test pointed at it; the download pages it opens are kept.
struct Prova {
    explicit Prova(const std::string& lingua = "en") : amb(lingua) {
        const std::string corpo = R"({"programma": "Velmora", "versione": "2.1", "pagina": "https://tanviks.com/v21",)"
                                  R"( "note": {"en": "Faster checks."}})";
        buono = prove::base64(chiave.firma(corpo)) + "\n" + corpo;
        server.rotta("/feed", {.stato = 200, .corpo = buono, .posizione = {}});
        QObject::connect(&agg, &Aggiornamenti::versioneDisponibileCambiato,
                         [this] { versioni.push_back(agg.versioneDisponibile()); });
    }

    FeedAggiornamenti::Fonte fonte() {
        return {.indirizzo = server.indirizzo("/feed"), .chiave = chiave.pubblica(), .certificati = server.ca(),
                .versione = "1.0"};
    }
    void feed(std::string testo) { server.rotta("/feed", {.stato = 200, .corpo = std::move(testo), .posizione = {}}); }

    // Every started check has delivered its result, and what it posted has arrived.
    void finiti() {
        ASSERT_TRUE(prove::aspetta([&] { return agg.controller()->inCorso() == 0; }));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    FinestraAggiornamento* finestra() { return agg.controller()->finestra(); }

    prove::AmbienteProva amb;
    prove::ChiaveProva chiave;
    prove::ServerHttps server{amb.radice()};
    std::string buono;
    std::vector<std::string> aperte;
    Aggiornamenti agg{fonte(), [this](const std::string& p) { aperte.push_back(p); }};
    Versioni versioni;
};

// Clicks the button with this text of the first message box that shows.
void rispondi(const QString& testo, QString* messaggio, QString* spiegazione, QString* predefinito) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            *messaggio = box->text();
            *spiegazione = box->informativeText();
            *predefinito = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == testo) {
                    timer->stop();
                    timer->deleteLater();
                    b->click();
                    return;
                }
        }
    });
    timer->start();
}

} // namespace

// Setup complete and the question open: it comes once, its answer sets the switch, and it
// never comes again.
TEST(ControlloAggiornamenti, DomandaDiConsenso) {
    for (bool si : {true, false}) {
        SCOPED_TRACE(si);
        Prova p;
        ASSERT_FALSE(p.agg.domandaFatta());
        p.agg.avvia(true);
        p.agg.avvia(true);
        ASSERT_NE(p.agg.controller(), nullptr);
        EXPECT_TRUE(p.agg.domandaProgrammata());
        QString messaggio, spiegazione, predefinito;
        rispondi(QString::fromStdString(si ? "Yes, check" : "No, thanks"), &messaggio, &spiegazione, &predefinito);
        ASSERT_TRUE(prove::aspetta([&] { return p.agg.domandaFatta(); }));
        EXPECT_EQ(messaggio, QStringLiteral("Should Velmora check for updates?"));
        EXPECT_THAT(spiegazione.toStdString(), ::testing::StartsWith("Once a day Velmora checks tanviks.com for a new version"));
        EXPECT_THAT(spiegazione.toStdString(), ::testing::EndsWith("Settings › Updates."));
        EXPECT_EQ(predefinito, QStringLiteral("Yes, check"));
        EXPECT_EQ(p.agg.controlloAutomatico(), si);
        EXPECT_EQ(p.agg.controller()->prossimoControllo().has_value(), si);
        EXPECT_FALSE(p.agg.domandaProgrammata());

        // The next launch: nothing asked.
        Aggiornamenti poi(p.fonte());
        poi.avvia(true);
        EXPECT_FALSE(poi.domandaProgrammata());
        EXPECT_EQ(poi.controlloAutomatico(), si);
    }
}

TEST(ControlloAggiornamenti, InterruttoreSenzaDomanda) {
    Prova p;
    // Setup not complete: no question.
    p.agg.avvia(false);
    EXPECT_FALSE(p.agg.domandaProgrammata());

    // Written before the machinery exists: the question counts as answered, nothing else.
    Aggiornamenti prima(p.fonte());
    prima.impostaControlloAutomatico(true);
    EXPECT_TRUE(prima.domandaFatta());
    EXPECT_FALSE(prima.controlloAutomatico());
    EXPECT_EQ(Preferenze::booleano(Aggiornatore::chiaveAutomatico), std::nullopt);
    prima.avvia(true);
    EXPECT_FALSE(prima.domandaProgrammata());

    // The settings' switch starts from the setting and writes it.
    SezioneAggiornamenti spenta(&p.agg);
    EXPECT_FALSE(spenta.automatico());
    EXPECT_FALSE(spenta.interruttore()->isChecked());
    spenta.interruttore()->click();
    EXPECT_TRUE(spenta.automatico());
    EXPECT_TRUE(p.agg.controlloAutomatico());
    SezioneAggiornamenti accesa(&p.agg);
    EXPECT_TRUE(accesa.interruttore()->isChecked());
    EXPECT_EQ(accesa.interruttore()->text(), QStringLiteral("Check for updates once a day"));
    EXPECT_EQ(accesa.spiegazione()->text().toStdString(),
              "Velmora only connects to tanviks.com to find out if there's a new version. It sends no personal data "
              "or statistics, and you choose when to install an update.");
    accesa.interruttore()->click();
    EXPECT_FALSE(p.agg.controlloAutomatico());
}

TEST(ControlloAggiornamenti, SecondiDiProva) {
    const struct {
        const char* valore;
        std::optional<double> secondi;
    } casi[] = {{"1.5", 1.5}, {"3", 3.0}, {"0", std::nullopt}, {"-2", std::nullopt}, {"abc", std::nullopt},
                {"1.5s", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt}, {nullptr, std::nullopt}};
    for (const auto& c : casi)
        EXPECT_EQ(Aggiornamenti::secondiProva(c.valore), c.secondi) << (c.valore ? c.valore : "(none)");
}

// What each kind of check publishes: the test check and any scheduled one set the version;
// a check the user started has its own window and never does; seeing the update and
// closing its window clear it.
TEST(ControlloAggiornamenti, VersioneDisponibile) {
    Prova p;
    p.amb.imposta(Aggiornamenti::variabileProva, "0.1");
    RigaAggiornamento riga(Stile::colore(), &p.agg);
    EXPECT_TRUE(riga.isHidden());
    p.agg.avvia(false);
    ASSERT_TRUE(prove::aspetta([&] { return p.agg.versioneDisponibile().has_value(); }));
    EXPECT_EQ(p.agg.versioneDisponibile(), "2.1");
    // No window of ours was active: the reminder is the row (and the dot), not the window.
    EXPECT_EQ(p.finestra(), nullptr);
    EXPECT_FALSE(riga.isHidden());
    EXPECT_EQ(riga.testo()->text(), QStringLiteral("Version 2.1 is available"));
    EXPECT_EQ(riga.pulsante()->text(), QStringLiteral("Install…"));
    EXPECT_EQ(riga.accessibleName(), QStringLiteral("Version 2.1 is available, Install…"));

    // "Install…" starts a check of the user's: its window shows the update, and that clears it.
    p.versioni.clear();
    riga.pulsante()->click();
    ASSERT_NE(p.finestra(), nullptr);
    EXPECT_TRUE(p.finestra()->isVisible());
    EXPECT_EQ(p.finestra()->vista().fase, Fase::controllo);
    p.finiti();
    EXPECT_EQ(p.finestra()->vista().fase, Fase::nuova);
    EXPECT_EQ(p.versioni, Versioni{std::nullopt});
    EXPECT_TRUE(riga.isHidden());
    // Its download button opens the feed's page and ends the session.
    auto pulsanti = p.finestra()->pulsanti();
    ASSERT_EQ(pulsanti.size(), 2u);
    EXPECT_EQ(pulsanti[0]->text(), QStringLiteral("Later"));
    EXPECT_EQ(pulsanti[1]->text(), QStringLiteral("Download…"));
    pulsanti[1]->click();
    EXPECT_EQ(p.aperte, std::vector<std::string>{"https://tanviks.com/v21"});
    EXPECT_FALSE(p.finestra()->isVisible());
    p.finiti();
    EXPECT_EQ(p.versioni, (Versioni{std::nullopt, std::nullopt}));

    // A scheduled find again; then a check of the user's cancelled before its answer: the
    // end of the session clears it without the update being seen.
    p.versioni.clear();
    p.agg.controller()->controllaInSfondo();
    p.finiti();
    EXPECT_EQ(p.versioni, Versioni{"2.1"});
    p.agg.controllaOra();
    p.finestra()->close();
    p.finiti();
    EXPECT_EQ(p.versioni, (Versioni{"2.1", std::nullopt}));
    EXPECT_FALSE(p.finestra()->isVisible());
    EXPECT_EQ(p.finestra()->vista().fase, Fase::controllo); // the late answer shows nothing

    // A check of the user's that finds the update: the window, never the version.
    p.versioni.clear();
    p.agg.controllaOra();
    p.finiti();
    EXPECT_EQ(p.finestra()->vista().fase, Fase::nuova);
    EXPECT_THAT(p.versioni, ::testing::Each(std::nullopt));
    p.finestra()->close();
}

// A scheduled find while one of our windows is active: the version is published and the
// window shows the update at once, which counts as seen.
TEST(ControlloAggiornamenti, InPrimoPiano) {
    Prova p;
    p.agg.avvia(false);
    QWidget nostra;
    nostra.show();
    nostra.activateWindow();
    if (!prove::aspetta([&] { return QApplication::activeWindow() == &nostra; }, 5))
        GTEST_SKIP() << "this platform activates no window";
    p.agg.controller()->controllaInSfondo();
    p.finiti();
    EXPECT_EQ(p.versioni, (Versioni{"2.1", std::nullopt}));
    ASSERT_NE(p.finestra(), nullptr);
    EXPECT_TRUE(p.finestra()->isVisible());
    EXPECT_EQ(p.finestra()->vista().fase, Fase::nuova);
    EXPECT_EQ(TestiAggiornamento::titolo(p.finestra()->vista()), "Velmora 2.1 is available");
    EXPECT_EQ(p.finestra()->findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("Faster checks."));
    p.finestra()->close();
}

// A feed that is refused or announces nothing newer shows nothing after a scheduled check,
// and says what happened after the user's.
TEST(ControlloAggiornamenti, NienteDiNuovo) {
    Prova p;
    p.agg.avvia(false);
    std::string cambiato = p.buono;
    cambiato[cambiato.find("2.1")] = '3';
    const std::string vecchio = [&] {
        const std::string corpo = R"({"programma": "Velmora", "versione": "1.0.0", "pagina": "https://tanviks.com/"})";
        return prove::base64(p.chiave.firma(corpo)) + "\n" + corpo;
    }();
    const struct {
        std::string feed;
        Fase fase;
        std::string testo;
    } casi[] = {
        {cambiato, Fase::errore, "doesn't carry a valid signature"},
        {vecchio, Fase::aggiornato, "You have version 1.0, the latest one."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        p.feed(c.feed);
        p.agg.controller()->controllaInSfondo();
        p.finiti();
        EXPECT_TRUE(p.versioni.empty());
        EXPECT_EQ(p.finestra(), nullptr);
    }
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        p.feed(c.feed);
        p.agg.controllaOra();
        p.finiti();
        EXPECT_EQ(p.finestra()->vista().fase, c.fase);
        EXPECT_THAT(TestiAggiornamento::testo(p.finestra()->vista()), ::testing::HasSubstr(c.testo));
        ASSERT_EQ(p.finestra()->pulsanti().size(), 1u);
        p.finestra()->pulsanti()[0]->click();
        EXPECT_FALSE(p.finestra()->isVisible());
    }
    p.server.rotta("/feed", {.stato = 404, .corpo = "", .posizione = {}});
    p.agg.controllaOra();
    p.finiti();
    EXPECT_EQ(TestiAggiornamento::testo(p.finestra()->vista()), "tanviks.com answered with error 404. Try again later.");
    p.finestra()->close();
    p.finiti();
    // Closing the sessions told the panel (nothing was pending).
    EXPECT_THAT(p.versioni, ::testing::Each(std::nullopt));
}

// Once a day while automatic checks are on, counted from the last check.
TEST(ControlloAggiornamenti, UnaVoltaAlGiorno) {
    Prova p;
    p.agg.avvia(false);
    Aggiornatore& a = *p.agg.controller();
    using namespace std::chrono;
    const auto adesso = system_clock::now();
    const long long ora = duration_cast<seconds>(adesso.time_since_epoch()).count();
    EXPECT_EQ(a.prossimoControllo(), std::nullopt); // off until someone turns it on
    p.agg.impostaControlloAutomatico(true);
    const struct {
        std::optional<long long> ultimo;
        long long dopo; // seconds from now when the next check is due; 0 for now
    } casi[] = {
        {std::nullopt, 0},       // never checked
        {ora - 3600, 23 * 3600}, // an hour ago
        {ora - 25 * 3600, 0},    // yesterday
        {ora + 7200, 0},         // the clock went back
    };
    for (const auto& c : casi) {
        if (c.ultimo)
            Preferenze::imposta(Aggiornatore::chiaveUltimo, *c.ultimo);
        else
            Preferenze::togli(Aggiornatore::chiaveUltimo);
        const auto prossimo = a.prossimoControllo();
        ASSERT_TRUE(prossimo);
        const double scarto = duration<double>(*prossimo - adesso).count() - double(c.dopo);
        EXPECT_LT(std::abs(scarto), 60) << (c.ultimo ? *c.ultimo - ora : 0);
    }
    // A check records its time.
    Preferenze::togli(Aggiornatore::chiaveUltimo);
    a.controllaInSfondo();
    p.finiti();
    ASSERT_TRUE(Preferenze::intero(Aggiornatore::chiaveUltimo));
    EXPECT_LT(std::abs(*Preferenze::intero(Aggiornatore::chiaveUltimo) - ora), 60);
    p.agg.impostaControlloAutomatico(false);
    EXPECT_EQ(a.prossimoControllo(), std::nullopt);
}

// The dot: its size and place in points, probed on the sharpest drawing; the ring of
// transparency around it; the icon's own colours, or the label colour for a template.
TEST(ControlloAggiornamenti, IconaConPuntino) {
    QApplication::setPalette(Stile::paletta(true));
    const QColor grigio(90, 120, 150), blu(67, 56, 202);
    const QColor etichetta = Stile::paletta(true).color(QPalette::WindowText);
    const struct {
        int lato;
        double d; // the dot's diameter in points
    } casi[] = {{18, 6.12}, {10, 5}, {32, 10.88}};
    for (const auto& c : casi)
        for (bool modello : {false, true}) {
            SCOPED_TRACE(std::to_string(c.lato) + (modello ? " template" : ""));
            // A square filled whole, drawn at 1, 2 and 3 times its size.
            QIcon icona;
            for (int k = 1; k <= 3; ++k) {
                QPixmap pm(c.lato * k, c.lato * k);
                pm.fill(modello ? Qt::black : grigio);
                icona.addPixmap(pm);
            }
            icona.setIsMask(modello);
            const QIcon r = Aggiornamenti::iconaConPuntino(icona, blu);
            EXPECT_FALSE(r.isMask());
            EXPECT_EQ(r.availableSizes(), icona.availableSizes());
            const QImage img = r.pixmap(QSize(c.lato, c.lato), 3.0).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(img.size(), QSize(3 * c.lato, 3 * c.lato));
            const double s = 3 * c.lato, d = 3 * c.d, cx = s - d / 2, cy = d / 2;
            auto px = [&](double x, double y) { return img.pixelColor(int(std::floor(x)), int(std::floor(y))); };
            // Across the dot's middle row: its coloured run (edges counted when at least half
            // covered) is d wide.
            int run = 0;
            for (int x = 0; x < img.width(); ++x) run += px(x, cy).rgb() == blu.rgb() && px(x, cy).alpha() >= 128;
            EXPECT_NEAR(run, d, 1);
            EXPECT_EQ(px(cx, cy), blu);
            EXPECT_EQ(px(s - 1, cy).rgb(), blu.rgb()); // the dot touches the right edge
            EXPECT_EQ(px(cx, 0).rgb(), blu.rgb());     // and the top one
            // The ring: clear between the dot and the icon, 1.2 points wide.
            EXPECT_EQ(px(s - d - 1.8, cy).alpha(), 0);
            EXPECT_EQ(px(cx, d + 1.8).alpha(), 0);
            // Beyond it, the icon as it was (a template in the label colour).
            const QColor icona0 = modello ? etichetta : grigio;
            EXPECT_EQ(px(s - d - 3 * 1.2 - 2, cy), icona0);
            EXPECT_EQ(px(1, s - 1), icona0);
        }
    // The tray icon keeps its sizes.
    const QIcon vassoio = Aggiornamenti::iconaConPuntino(iconaVelmora(false), blu);
    EXPECT_EQ(vassoio.availableSizes(), iconaVelmora(false).availableSizes());
    EXPECT_TRUE(Aggiornamenti::iconaConPuntino(QIcon(), blu).isNull());
}
