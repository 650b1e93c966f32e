#include "kit/stile_controlli.h"

#include "kit/fuoco.h"
#include "kit/stile.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace velmora::Stile {

namespace {

// Beyond Fusion's own margin, on each side of a bordered button's text.
constexpr int spazioLati = 8, spazioSopra = 2;

constexpr const char* nome = "velmoraControlli";

// The keyboard's focus is on the control, as Fusion shows it.
bool conFuoco(const QStyleOption* o) { return o->state & QStyle::State_HasFocus && o->state & QStyle::State_KeyboardFocusChange; }

class StileControlli : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        if (e == PE_FrameFocusRect) {
            // Around a check box's text and the like: Fusion's faint highlight would not show.
            anelloFuoco(*p, QRectF(o->rect), fuoco().per(o->palette), 2);
            return;
        }
        QProxyStyle::drawPrimitive(e, o, p, w);
        // The frames go over Fusion's own, on the same lines.
        const QRectF r = QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (e) {
        case PE_IndicatorCheckBox: contorno(p, o, r, 0, conFuoco(o)); break;
        // A field shows the focus whatever brought it there: it is where the typing goes.
        case PE_FrameLineEdit: contorno(p, o, r, 2, o->state & State_HasFocus); break;
        case PE_Frame: contorno(p, o, r, 0, false); break;
        case PE_PanelButtonCommand: {
            const auto* b = qstyleoption_cast<const QStyleOptionButton*>(o);
            const bool piatto = b && b->features & QStyleOptionButton::Flat && !(o->state & State_Sunken);
            // Fusion draws the button half a pixel higher, one pixel short of the bottom. The
            // default button keeps its tinted fill, with a frame that shows as well.
            if (!piatto || conFuoco(o))
                contorno(p, o, QRectF(o->rect.adjusted(0, 1, -1, 0)).translated(0.5, -0.5), 2, conFuoco(o));
            break;
        }
        default: break;
        }
    }

    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        QProxyStyle::drawControl(e, o, p, w);
        if (e == CE_ProgressBarGroove) contorno(p, o, QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, false);
    }

    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        QProxyStyle::drawComplexControl(c, o, p, w);
        if (c == CC_ScrollBar) {
            // Fusion's handle is a shade of the groove (1.1:1): it gets a solid one in the
            // frames' colour, over the groove's own colour.
            const QRect maniglia = subControlRect(c, o, SC_ScrollBarSlider, w);
            if (maniglia.isEmpty()) return;
            p->save();
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(Qt::NoPen);
            const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(o);
            const bool orizzontale = s && s->orientation == Qt::Horizontal;
            const QRectF r = QRectF(maniglia).adjusted(orizzontale ? 1 : 2, orizzontale ? 2 : 1, orizzontale ? -1 : -2,
                                                       orizzontale ? -2 : -1);
            const double raggio = std::min(r.width(), r.height()) / 2;
            p->setBrush(o->state & State_Sunken ? primario().per(o->palette) : bordo().per(o->palette));
            p->drawRoundedRect(r, raggio, raggio);
            p->restore();
        }
    }

    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool abilitato, const QString& testo,
                      QPalette::ColorRole ruolo) const override {
        if (abilitato || ruolo == QPalette::NoRole) return QProxyStyle::drawItemText(p, r, flags, pal, abilitato, testo, ruolo);
        // A desktop's disabled text may be as faint as 1.5:1; it reads as a tertiary text.
        QPalette spento = pal;
        spento.setColor(QPalette::Disabled, ruolo, terziario().per(pal));
        QProxyStyle::drawItemText(p, r, flags, spento, abilitato, testo, ruolo);
    }

    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const override {
        QSize r = QProxyStyle::sizeFromContents(t, o, s, w);
        const auto* b = qstyleoption_cast<const QStyleOptionButton*>(o);
        if (t == CT_PushButton && b && !(b->features & QStyleOptionButton::Flat) && !b->text.isEmpty())
            r += QSize(2 * spazioLati, 2 * spazioSopra);
        return r;
    }

  private:
    // The frame in the frames' colour and, while the control has the keyboard's focus, a
    // 2-pixel ring in the focus colour just inside it.
    static void contorno(QPainter* p, const QStyleOption* o, const QRectF& r, double raggio, bool fuocoVisibile) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setBrush(Qt::NoBrush);
        auto traccia = [&](const QRectF& dove, double arco) {
            if (arco > 0)
                p->drawRoundedRect(dove, arco, arco);
            else
                p->drawRect(dove);
        };
        p->setPen(QPen(bordo().per(o->palette), 1));
        traccia(r, raggio);
        if (fuocoVisibile) {
            p->setPen(QPen(fuoco().per(o->palette), 2));
            traccia(r.adjusted(1.5, 1.5, -1.5, -1.5), std::max(0.0, raggio - 1));
        }
        p->restore();
    }
};

} // namespace

QStyle* stileControlli(QStyle* base) {
    auto* s = new StileControlli(base);
    s->setObjectName(QString::fromLatin1(nome));
    return s;
}

bool eStileControlli(const QStyle* stile) { return stile && stile->objectName() == QLatin1String(nome); }

} // namespace velmora::Stile
