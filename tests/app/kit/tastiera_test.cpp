// The windows' keyboard: which button Return presses from each kind of control, the keys
// that close a window, Tab in the page's order whatever order the controls were made in,
// and the alert whose default is its way out.

#include "app/aiuto.h"
#include "kit/avviso.h"
#include "kit/pulsante_principale.h"
#include "kit/pulsante_semplice.h"
#include "kit/tastiera.h"
#include "support/prove.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

// A window of a field, a multi-line field, a picker, a check box, a plain button and the
// main button (the window's default, or not), each press written down.
struct Modulo {
    QWidget finestra;
    std::vector<std::string> premuti;
    QLineEdit* campo = new QLineEdit;
    QPlainTextEdit* note = new QPlainTextEdit;
    QComboBox* scelta = new QComboBox;
    QCheckBox* casella = new QCheckBox(QStringLiteral("casella"));
    PulsanteSemplice* altro = new PulsanteSemplice("Altro", [this] { premuti.push_back("altro"); });
    PulsantePrincipale* principale = new PulsantePrincipale("Avanti", [this] { premuti.push_back("principale"); });

    explicit Modulo(bool chiudibile = true, bool predefinito = true) {
        auto* l = new QVBoxLayout(&finestra);
        for (QWidget* w : std::initializer_list<QWidget*>{campo, note, scelta, casella, altro, principale})
            l->addWidget(w);
        scelta->addItems({QStringLiteral("uno"), QStringLiteral("due")});
        Tastiera::principale(principale, predefinito);
        EXPECT_TRUE(prove::attivaConTastiera(&finestra, chiudibile));
    }
};

} // namespace

// Return from each control: a focused button presses itself and a multi-line field keeps
// its line; any other control leaves it to the window's default where it has one (as in a
// dialog), else it does nothing: a window whose main button writes or spends has no default.
// A hidden or disabled default is not pressed.
TEST(Tastiera, InvioPremeIlPulsanteCheHaIlFuoco) {
    for (const bool predefinito : {true, false}) {
        SCOPED_TRACE(predefinito ? "with a default" : "without a default");
        Modulo m(true, predefinito);
        const char* principale = predefinito ? "principale" : nullptr; // nothing: no button
        const struct {
            QWidget* dove;
            const char* premuto;
        } casi[] = {
            {m.campo, principale},
            {m.scelta, principale},  // a closed picker does not use it
            {m.casella, principale}, // a check box keeps to Space
            {m.note, nullptr},       // a new line in the text
            {m.altro, "altro"},      // the focused button
            {m.principale, "principale"},
        };
        for (const auto& c : casi) {
            m.premuti.clear();
            c.dove->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(c.dove, Qt::Key_Return);
            EXPECT_EQ(m.premuti, c.premuto ? std::vector<std::string>{c.premuto} : std::vector<std::string>{})
                << c.dove->metaObject()->className();
        }
        EXPECT_EQ(m.note->toPlainText(), QStringLiteral("\n"));
    }
    // The keypad's Enter as Return; a disabled default stays as it is.
    Modulo m;
    m.campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m.campo, Qt::Key_Enter, Qt::KeypadModifier);
    m.principale->setEnabled(false);
    QTest::keyClick(m.campo, Qt::Key_Return);
    EXPECT_THAT(m.premuti, ElementsAre("principale"));
}

// Escape and Ctrl+W close a window that is not modal, also from a picker (which takes
// Ctrl+W's character for a search); a window kept open by its owner ignores them.
TEST(Tastiera, EscECtrlWChiudono) {
    for (const auto& [tasto, modificatori] :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
        for (const bool dallaScelta : {false, true}) {
            Modulo m;
            QWidget* dove = dallaScelta ? static_cast<QWidget*>(m.scelta) : m.campo;
            dove->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(dove, tasto, modificatori);
            EXPECT_FALSE(m.finestra.isVisible()) << tasto << " " << dove->metaObject()->className();
        }

        Modulo resta(false);
        resta.casella->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(resta.casella, tasto, modificatori);
        EXPECT_TRUE(resta.finestra.isVisible()) << tasto;
    }
}

// The focus starts at the top of the page; Tab goes down it, round at the end, and back
// with Shift+Tab, whatever order the controls were made in; a scroll area is no stop of
// its own, and the control reached comes into view.
TEST(Tastiera, TabSegueLaPagina) {
    QWidget finestra;
    auto* l = new QVBoxLayout(&finestra);
    auto* ultimo = new QPushButton(QStringLiteral("ultimo"));
    auto* basso = new QCheckBox(QStringLiteral("basso"));
    auto* contenuto = new QWidget;
    auto* cl = new QVBoxLayout(contenuto);
    auto* alto = new QCheckBox(QStringLiteral("alto"));
    auto* spazio = new QWidget;
    spazio->setFixedHeight(900);
    cl->addWidget(alto);
    cl->addWidget(spazio);
    cl->addWidget(basso);
    auto* area = new QScrollArea;
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(contenuto);
    l->addWidget(area);
    l->addWidget(ultimo);
    // Put above the others later, as rows made again after a change are: Qt's own order
    // would be alto, basso, ultimo, mezzo, primo.
    auto* primo = new QLineEdit;
    auto* mezzo = new QCheckBox(QStringLiteral("mezzo"));
    l->insertWidget(0, mezzo);
    l->insertWidget(0, primo);
    finestra.resize(300, 300);
    ASSERT_TRUE(prove::attivaConTastiera(&finestra));

    EXPECT_THAT(Tastiera::ordine(&finestra), ElementsAre(primo, mezzo, alto, basso, ultimo));
    // Shown, the window starts at the top of its page.
    EXPECT_EQ(QApplication::focusWidget(), primo);
    std::vector<QWidget*> visti;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visti.push_back(QApplication::focusWidget());
        if (visti.back() == basso) {
            EXPECT_GT(area->verticalScrollBar()->value(), 0);
        }
    }
    EXPECT_THAT(visti, ElementsAre(mezzo, alto, basso, ultimo, primo));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ultimo);
    // The focus came by the keyboard: the controls are to show it.
    EXPECT_TRUE(finestra.testAttribute(Qt::WA_KeyboardFocusChange));
}

// An alert that asks before doing something: Return and Escape both take the way out.
TEST(Avviso, InvioNonFaLaScelta) {
    for (auto tasto : {Qt::Key_Return, Qt::Key_Escape}) {
        QTimer::singleShot(0, [tasto] {
            ASSERT_TRUE(prove::aspetta([] { return QApplication::activeModalWidget() != nullptr; }, 10));
            prove::premi(QApplication::activeModalWidget(), tasto);
        });
        EXPECT_EQ(mostraAvviso({"Scollegare?", "", {"Scollega e disinstalla", "Annulla"}}), 1) << tasto;
    }
    // A single button is its own default.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(prove::aspetta([] { return QApplication::activeModalWidget() != nullptr; }, 10));
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(mostraAvviso({"Fatto.", "", {}}), 0);
}
