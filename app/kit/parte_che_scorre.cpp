#include "kit/parte_che_scorre.h"

#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The mark that parteFissa() leaves on a widget.
constexpr const char* segno = "velmoraParteFissa";

} // namespace

ParteCheScorre::ParteCheScorre(double limite, QWidget* contenuto, QWidget* parent)
    : QWidget(parent), limite_(limite), contenuto_(contenuto) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    contenuto_->installEventFilter(this);
    sistema();
}

void ParteCheScorre::impostaLimite(double limite) {
    if (limite == limite_) return;
    limite_ = limite;
    sistema();
}

void ParteCheScorre::sistema() {
    auto* l = static_cast<QVBoxLayout*>(layout());
    if (std::isinf(limite_)) {
        // Shown as it is: no scroll area, nothing measured.
        if (area_) {
            area_->takeWidget();
            delete area_;
            area_ = nullptr;
            contenuto_->setMinimumHeight(0);
        }
        if (contenuto_->parentWidget() != this) l->addWidget(contenuto_);
        altezza_.reset();
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    if (!area_) {
        l->removeWidget(contenuto_);
        area_ = new QScrollArea;
        area_->setFocusPolicy(Qt::NoFocus);
        area_->setFrameShape(QFrame::NoFrame);
        area_->setWidgetResizable(true);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->setAutoFillBackground(false);
        area_->viewport()->setAutoFillBackground(false);
        area_->setWidget(contenuto_);
        contenuto_->setAutoFillBackground(false);
        l->addWidget(area_);
    }
    misura();
}

void ParteCheScorre::misura() {
    if (!area_) return;
    // The width the content has without a scroll bar: measured at the narrower width of a
    // scroll bar that a too short measure itself brought, wrapped text would never fit.
    const int larghezza = area_->maximumViewportSize().width();
    const int h = contenuto_->hasHeightForWidth() ? contenuto_->heightForWidth(larghezza)
                                                  : contenuto_->sizeHint().height();
    if (h >= 0) {
        altezza_ = h;
        // The area makes the content at least as high as its minimum, which layouts work out
        // at the content's narrowest width (wrapped text on many lines): the height measured
        // at the real width stands in for it, so the content is exactly as high as measured.
        contenuto_->setMinimumHeight(h);
    }
    // While nothing is measured the limit stands.
    const double alta = altezza_ ? std::min(limite_, *altezza_) : limite_;
    setFixedHeight(static_cast<int>(std::ceil(std::max(0.0, alta))));
}

bool ParteCheScorre::eventFilter(QObject* oggetto, QEvent* evento) {
    // A change inside the content reaches it as a layout request.
    if (oggetto == contenuto_ && evento->type() == QEvent::LayoutRequest) prevedi();
    return QWidget::eventFilter(oggetto, evento);
}

void ParteCheScorre::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // A new width can wrap the content's text onto more or fewer lines. Measured once this
    // resize is over: a height set from inside it would leave the area at the old one.
    prevedi();
}

void ParteCheScorre::prevedi() {
    if (previsto_) return;
    previsto_ = true;
    QTimer::singleShot(0, this, [this] {
        previsto_ = false;
        misura();
    });
}

QScrollArea* areaCheScorre(QWidget* contenuto) {
    auto* area = new QScrollArea;
    // No stop of Tab's of its own, which would show nothing: Tab brings its controls into
    // view, and the keys that scroll reach it from them.
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Texts wrap and names shorten, so the content fits the width; a word too long for any
    // line (a path without a break) makes it scroll sideways rather than be cut.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The area would otherwise grow the content to its minimum height, which counts every
    // wrapping text at its narrowest.
    QSizePolicy p = contenuto->sizePolicy();
    p.setVerticalPolicy(QSizePolicy::Ignored);
    contenuto->setSizePolicy(p);
    area->setWidget(contenuto);
    return area;
}

void parteFissa(QWidget* parte) { parte->setProperty(segno, true); }

AltezzaFissa::AltezzaFissa(QWidget* radice) : QObject(radice), radice_(radice) {
    radice_->installEventFilter(this);
    ricalcola();
}

void AltezzaFissa::ricalcola() {
    double somma = 0;
    for (QWidget* w : radice_->findChildren<QWidget*>()) {
        if (!w->property(segno).toBool()) continue;
        w->removeEventFilter(this);
        w->installEventFilter(this);
        if (w->isVisibleTo(radice_)) somma += w->height();
    }
    if (somma == valore_) return;
    valore_ = somma;
    emit cambiata(valore_);
}

bool AltezzaFissa::eventFilter(QObject* oggetto, QEvent* evento) {
    const auto t = evento->type();
    // The root's layout requests bring parts added later; the parts report their own size.
    const bool conta = oggetto == radice_ ? t == QEvent::LayoutRequest
                                          : t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide;
    if (conta && !previsto_) {
        previsto_ = true;
        QTimer::singleShot(0, this, [this] {
            previsto_ = false;
            ricalcola();
        });
    }
    return QObject::eventFilter(oggetto, evento);
}

} // namespace velmora
