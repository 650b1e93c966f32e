#include "kit/tastiera.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>
#include <set>

namespace velmora::Tastiera {

namespace {

// On a governed window: 1, or 2 when the close keys close it.
constexpr const char* governata = "velmoraTastiera";
constexpr const char* segnoPrincipale = "velmoraPrincipale";

bool raggiungibile(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled();
}

void raccogli(const QWidget* w, const QWidget* radice, std::vector<QWidget*>& r, std::set<const QWidget*>& visti);

void raccogliLayout(const QLayout* l, const QWidget* radice, std::vector<QWidget*>& r,
                    std::set<const QWidget*>& visti) {
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* v = l->itemAt(i);
        if (QWidget* w = v->widget())
            raccogli(w, radice, r, visti);
        else if (QLayout* sotto = v->layout())
            raccogliLayout(sotto, radice, r, visti);
    }
}

void raccogli(const QWidget* w, const QWidget* radice, std::vector<QWidget*>& r, std::set<const QWidget*>& visti) {
    if (!visti.insert(w).second || (w != radice && (w->isWindow() || !w->isVisibleTo(radice)))) return;
    if (w != radice && raggiungibile(w)) {
        r.push_back(const_cast<QWidget*>(w));
        return;
    }
    if (const QLayout* l = w->layout()) raccogliLayout(l, radice, r, visti);
    // What stands outside the layouts (a scroll area's content, a part placed by hand).
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<const QWidget*>(o)) raccogli(c, radice, r, visti);
}

// A control that takes Tab for itself: a multi-line field that is not set to pass it on.
bool usaTab(const QWidget* w) {
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->tabChangesFocus() && !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->tabChangesFocus() && !t->isReadOnly();
    return false;
}

void inVista(QWidget* w, const QWidget* finestra) {
    for (QWidget* p = w->parentWidget(); p && p != finestra; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w);
}

bool passa(QWidget* finestra, bool avanti) {
    const auto elenco = ordine(finestra);
    if (elenco.empty()) return false;
    // The focus may be inside a control of the list (a picker's own field).
    const QWidget* attuale = finestra->focusWidget();
    auto qui = elenco.end();
    for (const QWidget* w = attuale; w && qui == elenco.end() && w != finestra; w = w->parentWidget())
        qui = std::find(elenco.begin(), elenco.end(), w);
    const auto n = static_cast<std::ptrdiff_t>(elenco.size());
    std::ptrdiff_t i = qui == elenco.end() ? (avanti ? 0 : n - 1) : ((qui - elenco.begin()) + (avanti ? 1 : -1) + n) % n;
    QWidget* prossimo = elenco[static_cast<size_t>(i)];
    // The focus came by the keyboard: the controls show it (Qt marks this only when Tab
    // reaches its own handling).
    finestra->setAttribute(Qt::WA_KeyboardFocusChange);
    prossimo->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    inVista(prossimo, finestra);
    return true;
}

QAbstractButton* pulsantePrincipale(const QWidget* finestra) {
    for (auto* b : finestra->findChildren<QAbstractButton*>()) {
        auto* p = qobject_cast<QPushButton*>(b);
        if ((b->property(segnoPrincipale).toBool() || (p && p->isDefault())) && b->isEnabled() &&
            b->isVisibleTo(finestra))
            return b;
    }
    return nullptr;
}

// A button that Return presses when it has the focus; a check box keeps to Space, as in
// the desktops' dialogs.
QAbstractButton* premibile(QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isEnabled()) return nullptr;
    return b;
}

class Filtro : public QObject {
  protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (!oggetto->isWidgetType()) return false;
        if (evento->type() == QEvent::WindowActivate) {
            // A window that comes up without a focus of its own starts at the top of its
            // page, not at its first control made.
            auto* w = static_cast<QWidget*>(oggetto);
            if (w->isWindow() && w->property(governata).toInt() && !w->focusWidget()) inCima(w);
            return false;
        }
        if (evento->type() != QEvent::KeyPress) return false;
        auto* w = static_cast<QWidget*>(oggetto);
        QWidget* finestra = w->window();
        const int modo = finestra->property(governata).toInt();
        if (modo == 0) return false;
        auto* k = static_cast<QKeyEvent*>(evento);
        const auto mod = k->modifiers() & ~Qt::KeypadModifier;
        bool fatto = false;
        const bool tab = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                         !(mod & (Qt::ControlModifier | Qt::AltModifier));
        // No control types with the close keys, but a picker takes their character for a
        // search: they are the window's wherever the focus is.
        const bool chiude = modo == 2 && (k->matches(QKeySequence::Close) ||
                                          (k->key() == Qt::Key_W && mod == Qt::ControlModifier));
        if (tab || chiude) {
            // Where it arrives first: the control with the focus, or the window without one.
            if (w != finestra && w != QApplication::focusWidget()) return false;
            if (chiude) {
                finestra->close();
                fatto = true;
            } else if (usaTab(w)) {
                return false;
            } else {
                fatto = passa(finestra, k->key() == Qt::Key_Tab && !(mod & Qt::ShiftModifier));
            }
        } else if (w != finestra) {
            // Return and Escape count only when no control has used them on their way here.
            return false;
        } else if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mod == Qt::NoModifier) {
            QAbstractButton* b = premibile(finestra->focusWidget());
            if (!b) b = pulsantePrincipale(finestra);
            if (b) {
                b->click();
                fatto = true;
            }
        } else if (modo == 2 && k->matches(QKeySequence::Cancel)) {
            finestra->close();
            fatto = true;
        }
        if (fatto) evento->accept();
        return fatto;
    }
};

} // namespace

void governa(QWidget* finestra, bool chiudibile) {
    // One filter for the whole application: it sees a key at every widget on its way from
    // the focused control up to the window, so it knows what the controls left unused.
    static Filtro* filtro = [] {
        auto* f = new Filtro;
        f->setParent(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filtro;
    finestra->setProperty(governata, chiudibile ? 2 : 1);
}

void principale(QAbstractButton* pulsante, bool si) { pulsante->setProperty(segnoPrincipale, si); }

void inCima(QWidget* finestra) {
    const auto elenco = ordine(finestra);
    if (elenco.empty()) return;
    elenco.front()->setFocus(Qt::ActiveWindowFocusReason);
    inVista(elenco.front(), finestra);
}

std::vector<QWidget*> ordine(const QWidget* radice) {
    std::vector<QWidget*> r;
    std::set<const QWidget*> visti;
    raccogli(radice, radice, r, visti);
    return r;
}

} // namespace velmora::Tastiera
