// The kit's views: the scrolling part and the fixed-height report, colours that follow
// the theme, the symbol table, and pictures of views.

#include "app/aiuto.h"
#include "kit/avviso.h"
#include "kit/contatore.h"
#include "kit/icone.h"
#include "kit/istantanea.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante_principale.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "support/prove.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A content of a given height.
QWidget* alto(int altezza) {
    auto* w = new QWidget;
    w->setFixedHeight(altezza);
    return w;
}

// `parte` in a window 300 wide, shown off screen and laid out.
struct Finestra {
    QWidget w;
    explicit Finestra(QWidget* parte) {
        auto* l = new QVBoxLayout(&w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(parte);
        l->addStretch();
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.resize(300, 1200);
        w.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ParteCheScorre, AltezzaELimite) {
    // Without a limit: the content as it is, nothing measured.
    auto* libera = new ParteCheScorre(ParteCheScorre::senzaLimite, alto(900));
    Finestra f1(libera);
    EXPECT_EQ(libera->area(), nullptr);
    EXPECT_EQ(libera->altezza(), std::nullopt);
    EXPECT_EQ(libera->height(), 900);

    // A short content takes its own height; a tall one the limit, and scrolls.
    auto* contenuto = new QWidget;
    auto* cl = new QVBoxLayout(contenuto);
    cl->setContentsMargins(0, 0, 0, 0);
    QWidget* blocco = alto(250);
    cl->addWidget(blocco);
    auto* parte = new ParteCheScorre(400, contenuto);
    Finestra f2(parte);
    ASSERT_TRUE(prove::aspetta([&] { return parte->height() == 250; }));
    EXPECT_EQ(parte->altezza(), 250);
    blocco->setFixedHeight(900);
    ASSERT_TRUE(prove::aspetta([&] { return parte->height() == 400; }));
    EXPECT_EQ(parte->altezza(), 900);
    EXPECT_GT(parte->area()->verticalScrollBar()->maximum(), 0);

    // A new limit applies at once; dropping it shows the content whole.
    parte->impostaLimite(600);
    ASSERT_TRUE(prove::aspetta([&] { return parte->height() == 600; }));
    parte->impostaLimite(ParteCheScorre::senzaLimite);
    ASSERT_TRUE(prove::aspetta([&] { return parte->height() == 900; }));
    EXPECT_EQ(parte->area(), nullptr);
    EXPECT_EQ(contenuto->parentWidget(), parte);
}

TEST(ParteCheScorre, AltezzaFissa) {
    auto* radice = new QWidget;
    auto* l = new QVBoxLayout(radice);
    QWidget *a = alto(40), *b = alto(60);
    parteFissa(a);
    parteFissa(b);
    l->addWidget(a);
    l->addWidget(alto(500)); // not marked
    l->addWidget(b);
    auto& somma = *new AltezzaFissa(radice);
    EXPECT_EQ(somma.valore(), 100);
    std::vector<double> avvisi;
    QObject::connect(&somma, &AltezzaFissa::cambiata, [&](double v) { avvisi.push_back(v); });
    Finestra f(radice);
    b->hide();
    ASSERT_TRUE(prove::aspetta([&] { return somma.valore() == 40; }));
    // A part marked later counts once it is in the tree.
    QWidget* c = alto(25);
    parteFissa(c);
    l->addWidget(c);
    ASSERT_TRUE(prove::aspetta([&] { return somma.valore() == 65; }));
    EXPECT_THAT(avvisi, ::testing::ElementsAre(40, 65));
}

// The named colours take the value of the theme they are drawn in, and follow a change.
TEST(Stile, ColoriDelTema) {
    const QPalette chiara = Stile::paletta(false), scura = Stile::paletta(true);
    EXPECT_FALSE(Stile::scuro(chiara));
    EXPECT_TRUE(Stile::scuro(scura));
    EXPECT_EQ(Stile::verde().per(chiara), QColor(31, 122, 58));
    EXPECT_EQ(Stile::verde().per(scura), QColor(74, 222, 128));
    EXPECT_EQ(Stile::arancio().per(chiara), QColor(180, 83, 9));
    EXPECT_EQ(Stile::arancio().per(scura), QColor(251, 191, 36));
    EXPECT_EQ(Stile::nsColore().per(scura), Stile::colore().per(scura));
    EXPECT_NEAR(Stile::arancio().conOpacita(0.12).per(chiara).alphaF(), 0.12, 0.001);
    EXPECT_EQ(Stile::secondario().per(scura), scura.color(QPalette::PlaceholderText));

    QWidget genitore;
    genitore.setPalette(chiara);
    auto* accento = new Scritta("Velmora", Stile::Testo::corpo, QFont::Normal, Stile::colore(), &genitore);
    auto* testo = new Scritta("testo", Stile::Testo::corpo, QFont::Normal, Stile::primario(), &genitore);
    EXPECT_EQ(accento->palette().color(QPalette::WindowText), QColor(67, 56, 202));
    EXPECT_EQ(testo->palette().color(QPalette::WindowText), chiara.color(QPalette::WindowText));
    genitore.setPalette(scura);
    EXPECT_EQ(accento->palette().color(QPalette::WindowText), QColor(165, 180, 252));
    EXPECT_EQ(testo->palette().color(QPalette::WindowText), scura.color(QPalette::WindowText));
}

// On a desktop's own palette the kit's colours still reach their targets against the
// window, measured on what shows: Qt's own placeholder text is half transparent, a
// disabled control's palette offers only its faint text to move towards.
TEST(Stile, ContrastiSuPaletteDelDesktop) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const struct {
        const char* nome;
        QPalette paletta;
    } palette[] = {{"Qt", fusion->standardPalette()},
                   {"desktop scuro", Stile::palettaSistemaScura()}};
    for (const auto& [nome, p] : palette) {
        for (auto gruppo : {QPalette::Active, QPalette::Disabled}) {
            QPalette q = p;
            q.setCurrentColorGroup(gruppo);
            const QColor finestra = q.color(QPalette::Active, QPalette::Window);
            const struct {
                const char* cosa;
                Colore colore;
                double almeno;
            } casi[] = {{"secondary", Stile::secondario(), 4.5},
                        {"tertiary", Stile::terziario(), 3},
                        {"frame", Stile::bordo(), 3},
                        {"focus", Stile::fuoco(), 3}};
            for (const auto& c : casi) {
                const QColor x = c.colore.per(q);
                EXPECT_EQ(x.alpha(), 255) << nome << " " << c.cosa;
                EXPECT_GE(Stile::contrasto(x, finestra), c.almeno) << nome << " " << c.cosa << " " << gruppo;
            }
        }
    }
}

TEST(Stile, TemaForzato) {
    prove::AmbienteProva amb;
    const struct {
        std::optional<std::string> valore;
        std::optional<bool> scuro;
    } casi[] = {{"chiaro", false}, {"scuro", true}, {"Scuro", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& c : casi) {
        amb.imposta("VELMORA_FOTO_TEMA", c.valore);
        EXPECT_EQ(Stile::temaForzato(), c.scuro) << c.valore.value_or("(none)");
    }
    // Forced on the whole application: a new window is drawn dark.
    amb.imposta("VELMORA_FOTO_TEMA", "scuro");
    Stile::applicaTema();
    QWidget w;
    EXPECT_TRUE(Stile::scuro(w.palette()));
    EXPECT_EQ(Stile::colore().per(&w), QColor(165, 180, 252));
    amb.imposta("VELMORA_FOTO_TEMA", "chiaro");
    Stile::applicaTema();
    EXPECT_FALSE(Stile::scuro(QWidget().palette()));
}

// A text that wraps is as tall as its lines at the width it gets, so it never floats in a
// box sized for a narrower width.
TEST(Scritta, ACapo) {
    auto* testo = new Scritta(std::string(40, 'x') + " " + std::string(60, 'y') + " parole che vanno a capo");
    testo->aCapo();
    auto* radice = new QWidget;
    auto* l = new QVBoxLayout(radice);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(testo);
    Finestra f(radice);
    EXPECT_EQ(radice->heightForWidth(300), testo->heightForWidth(300));
    EXPECT_EQ(testo->height(), testo->heightForWidth(testo->width()));
    EXPECT_GT(testo->height(), testo->fontMetrics().height()); // it does wrap here
}

// A cut text gives up width down to its minimum only, and says when it is cut.
TEST(Scritta, Taglia) {
    auto* lungo = new Scritta("un nome di progetto davvero molto lungo, che non entra mai in trecento punti");
    lungo->taglia(80);
    auto* breve = new Scritta("breve");
    breve->taglia(80);
    const int intero = lungo->fontMetrics().horizontalAdvance(lungo->text());
    EXPECT_EQ(lungo->minimumSizeHint().width(), 80);
    EXPECT_EQ(breve->minimumSizeHint().width(), breve->fontMetrics().horizontalAdvance(breve->text()));
    auto* radice = new QWidget;
    auto* l = new QHBoxLayout(radice);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lungo);
    l->addWidget(breve);
    Finestra f(radice); // 300 wide
    EXPECT_GT(intero, lungo->width());
    EXPECT_GE(lungo->width(), 80);
    EXPECT_TRUE(lungo->tagliata());
    EXPECT_FALSE(breve->tagliata());
}

// An alert shows its texts as they are: an error's path or the system's reason that looks
// like markup is not read as markup, in the informative text either.
TEST(Avviso, TestiSemplici) {
    const Avviso a{"<b>Non sono riuscito</b> a scollegare:", "il file <i>/casa/a&b</i> non si può scrivere.", {}};
    std::vector<std::pair<Qt::TextFormat, std::string>> visti;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        guarda.stop();
        for (const char* nome : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
            if (auto* l = box->findChild<QLabel*>(nome)) visti.emplace_back(l->textFormat(), l->text().toStdString());
        box->buttons().front()->click();
    });
    guarda.start(10);
    EXPECT_EQ(mostraAvviso(a), 0);
    EXPECT_THAT(visti, ::testing::ElementsAre(std::pair{Qt::PlainText, a.messaggio}, std::pair{Qt::PlainText, a.informativo}));
}

// Long words wrap inside themselves, never wider than the width given: a digest in an
// agent's answer or a long identifier in an error line stays within the window, and stays
// whole when selected and copied.
TEST(Scritta, ParoleLunghe) {
    const std::string digest(128, 'a');
    auto* testo = new Scritta("sha512: " + digest + " fine");
    testo->aCapo();
    testo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* radice = new QWidget;
    auto* l = new QVBoxLayout(radice);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(testo);
    EXPECT_LT(testo->minimumSizeHint().width(), testo->fontMetrics().horizontalAdvance(QString::fromStdString(digest)));
    Finestra f(radice); // 300 wide
    EXPECT_EQ(testo->width(), 300);
    EXPECT_EQ(testo->height(), testo->heightForWidth(300));
    EXPECT_GE(testo->height(), 3 * testo->fontMetrics().lineSpacing());

    // Selected whole and copied, the text is the text: no break was put into it.
    const QPointF mezzo(testo->width() / 2.0, testo->height() / 2.0);
    QMouseEvent doppio(QEvent::MouseButtonDblClick, mezzo, testo->mapToGlobal(mezzo), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(testo, &doppio);
    EXPECT_EQ(testo->selezione().toStdString(), digest);
    for (Qt::Key tasto : {Qt::Key_A, Qt::Key_C}) {
        QKeyEvent e(QEvent::KeyPress, tasto, Qt::ControlModifier);
        QCoreApplication::sendEvent(testo, &e);
    }
    EXPECT_EQ(testo->selezione(), testo->text());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), testo->text());

    // Words that fit still break only between words.
    auto* parole = new Scritta("uno due tre quattro cinque sei sette otto nove dieci undici dodici");
    parole->aCapo();
    EXPECT_NEAR(parole->minimumSizeHint().width(), parole->fontMetrics().horizontalAdvance(QStringLiteral("quattro")), 1);
    delete parole;
}

// Light and dark, plain and highlighted: the texts' colours and the box's fill.
TEST(Contatore, Colori) {
    for (bool scuro : {false, true})
        for (bool evidenzia : {false, true}) {
            SCOPED_TRACE(std::to_string(scuro) + std::to_string(evidenzia));
            const QPalette tema = Stile::paletta(scuro);
            auto* c = new Contatore("Da controllare", 3, evidenzia);
            c->setPalette(tema);
            const auto testi = c->findChildren<Scritta*>();
            ASSERT_EQ(testi.size(), 2);
            EXPECT_EQ(testi[0]->text(), QStringLiteral("Da controllare"));
            EXPECT_EQ(testi[1]->text(), QStringLiteral("3"));
            const QColor titolo = evidenzia ? Stile::arancio().per(tema) : tema.color(QPalette::PlaceholderText);
            const QColor numero = evidenzia ? Stile::arancio().per(tema) : tema.color(QPalette::WindowText);
            EXPECT_EQ(testi[0]->palette().color(QPalette::WindowText), titolo);
            EXPECT_EQ(testi[1]->palette().color(QPalette::WindowText), numero);

            // The box at its left edge, halfway down, over the window colour.
            const QImage img = Istantanea::immagine(c, 200).convertToFormat(QImage::Format_ARGB32);
            QColor fondo = (evidenzia ? Stile::arancio() : Stile::primario()).per(tema);
            const double a = evidenzia ? 0.12 : 0.05;
            const QColor finestra = tema.color(QPalette::Window);
            const QColor px = img.pixelColor(3, img.height() / 2);
            auto misto = [&](int f, int w) { return static_cast<int>(std::lround(a * f + (1 - a) * w)); };
            EXPECT_NEAR(px.red(), misto(fondo.red(), finestra.red()), 2);
            EXPECT_NEAR(px.green(), misto(fondo.green(), finestra.green()), 2);
            EXPECT_NEAR(px.blue(), misto(fondo.blue(), finestra.blue()), 2);
            delete c;
        }
}

// The prominent button's text reads on its accent in both themes: the darkest and the
// lightest pixel of the button differ by far more than the accent does from white.
TEST(PulsantePrincipale, TestoLeggibile) {
    for (bool scuro : {false, true}) {
        SCOPED_TRACE(scuro);
        auto* b = new PulsantePrincipale("Collega le AI scelte", {});
        b->setPalette(Stile::paletta(scuro));
        QImage img(b->sizeHint(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        b->resize(b->sizeHint());
        b->render(&img);
        const QColor fondo = Stile::colore().per(Stile::paletta(scuro));
        double lontano = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() == 255) lontano = std::max(lontano, double(std::abs(c.lightnessF() - fondo.lightnessF())));
            }
        EXPECT_GT(lontano, 0.45);
        delete b;
    }
}

TEST(Icone, Tabella) {
    auto pixelPieni = [](const QPixmap& pm) {
        const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).alpha() > 128;
        return n;
    };
    // The panel's and the windows' commands and rows draw with these.
    for (const char* n : {"arrow.clockwise", "text.book.closed", "ruler", "gearshape", "questionmark.circle",
                          "arrow.down.circle", "arrow.down.circle.fill", "power", "exclamationmark.triangle",
                          "checkmark.circle", "exclamationmark.circle", "chevron.right",
                          "gauge.with.dots.needle.33percent", "doc.on.doc", "arrow.left.and.right", "textformat", "book.closed",
                          "magnifyingglass", "lock", "shield.lefthalf.filled"}) {
        EXPECT_TRUE(Icone::esiste(n)) << n;
        const int pieni = pixelPieni(Icone::immagine(n, 32, Qt::black));
        // Something drawn, and no square filled whole.
        EXPECT_GT(pieni, 20) << n;
        EXPECT_LT(pieni, 32 * 32 * 3 / 4) << n;
    }
    EXPECT_FALSE(Icone::esiste("nessuna.icona"));
    EXPECT_EQ(pixelPieni(Icone::immagine("nessuna.icona", 32, Qt::black)), 0);
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    EXPECT_FALSE(Icone::disegna(p, QRectF(0, 0, 8, 8), "nessuna.icona", Qt::black));
}

TEST(Istantanea, Foto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea cartella;
    QWidget vista;
    auto* l = new QVBoxLayout(&vista);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* blocco = alto(50);
    l->addWidget(blocco);

    // A short view still makes a picture 200 high, at ratio 1 whatever the screen; at the
    // ratio of QT_SCALE_FACTOR when that is a number above 0.
    const std::string nome = cartella / "vista.png";
    Istantanea::foto(&vista, 460, nome);
    EXPECT_EQ(QImage(QString::fromStdString(nome)).size(), QSize(460, 200));
    EXPECT_EQ(vista.parentWidget(), nullptr);
    for (const auto& [fattore, lato] : {std::pair{"2", QSize(920, 400)}, {"1.5", QSize(690, 300)},
                                        {"0", QSize(460, 200)}, {"due", QSize(460, 200)}}) {
        amb.imposta("QT_SCALE_FACTOR", fattore);
        Istantanea::foto(&vista, 460, nome);
        EXPECT_EQ(QImage(QString::fromStdString(nome)).size(), lato) << fattore;
    }
    amb.imposta("QT_SCALE_FACTOR", std::nullopt);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cartella / "vista@2x.png")));

    // The fitting height, and a given one through a test screen height.
    blocco->setFixedHeight(700);
    EXPECT_EQ(Istantanea::immagine(&vista, 460).size(), QSize(460, 700));
    EXPECT_EQ(Istantanea::immagine(&vista, 460, 640).size(), QSize(460, 640));
    amb.imposta("VELMORA_PROVA_SCHERMO", "500");
    EXPECT_EQ(Istantanea::immagine(&vista, 460, 640).size(), QSize(460, 448));
    EXPECT_EQ(Istantanea::immagine(&vista, 460).size(), QSize(460, 700));

    // The window's background, from the view's own palette.
    vista.setPalette(Stile::paletta(true));
    EXPECT_EQ(Istantanea::immagine(&vista, 100).pixelColor(50, 50), Stile::paletta(true).color(QPalette::Window));
}
