#include "kit/stile_controlli.h"

#include "kit/stile.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace velmora::Stile {

namespace {

// Beyond Fusion's own margin, on each side of a bordered button's text.
constexpr int spazioLati = 8, spazioSopra = 2;

class StileControlli : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        QProxyStyle::drawPrimitive(e, o, p, w);
        // The frames go over Fusion's own, on the same lines; a frame that shows the keyboard
        // focus keeps Fusion's highlight.
        const QRectF r = QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (e) {
        case PE_IndicatorCheckBox:
            if (!(o->state & State_HasFocus && o->state & State_KeyboardFocusChange)) contorno(p, o, r, 0);
            break;
        case PE_FrameLineEdit:
            if (!(o->state & State_HasFocus)) contorno(p, o, r, 2);
            break;
        case PE_Frame: contorno(p, o, r, 0); break;
        case PE_PanelButtonCommand: {
            const auto* b = qstyleoption_cast<const QStyleOptionButton*>(o);
            const bool piatto = b && b->features & QStyleOptionButton::Flat && !(o->state & State_Sunken);
            const bool fuoco = o->state & State_HasFocus && o->state & State_KeyboardFocusChange;
            // Fusion draws the button half a pixel higher, one pixel short of the bottom. The
            // default button keeps its tinted fill, with a frame that shows as well.
            if (!piatto && !fuoco) contorno(p, o, QRectF(o->rect.adjusted(0, 1, -1, 0)).translated(0.5, -0.5), 2);
            break;
        }
        default: break;
        }
    }

    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        QProxyStyle::drawControl(e, o, p, w);
        if (e == CE_ProgressBarGroove) contorno(p, o, QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2);
    }

    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const override {
        QSize r = QProxyStyle::sizeFromContents(t, o, s, w);
        const auto* b = qstyleoption_cast<const QStyleOptionButton*>(o);
        if (t == CT_PushButton && b && !(b->features & QStyleOptionButton::Flat) && !b->text.isEmpty())
            r += QSize(2 * spazioLati, 2 * spazioSopra);
        return r;
    }

  private:
    static void contorno(QPainter* p, const QStyleOption* o, const QRectF& r, double raggio) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(bordo().per(o->palette), 1));
        p->setBrush(Qt::NoBrush);
        if (raggio > 0)
            p->drawRoundedRect(r, raggio, raggio);
        else
            p->drawRect(r);
        p->restore();
    }
};

} // namespace

QStyle* stileControlli(QStyle* base) { return new StileControlli(base); }

} // namespace velmora::Stile
