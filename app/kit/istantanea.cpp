#include "kit/istantanea.h"

#include "kit/schermo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora::Istantanea {

namespace {

void sbriga() {
    // Layouts and measurements queue their work; a few rounds let each answer the last.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The view hosted in a frameless window that is never shown on a screen.
class Ospite {
  public:
    Ospite(QWidget* vista, int larghezza) : vista_(vista) {
        finestra_.setWindowFlags(Qt::FramelessWindowHint);
        finestra_.setAttribute(Qt::WA_DontShowOnScreen);
        // The window background follows the view's own palette when it has one.
        finestra_.setPalette(vista->palette());
        finestra_.setAutoFillBackground(true);
        auto* l = new QVBoxLayout(&finestra_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // A given height may be less than the view needs: the picture then cuts it.
        l->setSizeConstraint(QLayout::SetNoConstraint);
        l->addWidget(vista);
        // A view taken out of an earlier picture comes back hidden.
        vista->show();
        finestra_.setFixedWidth(larghezza);
        finestra_.move(-10000, -10000);
    }
    ~Ospite() {
        finestra_.hide();
        finestra_.layout()->removeWidget(vista_);
        vista_->setParent(nullptr);
    }

    int adatta() {
        finestra_.layout()->activate();
        const int w = finestra_.width();
        const int h = finestra_.hasHeightForWidth() ? finestra_.heightForWidth(w) : finestra_.sizeHint().height();
        return std::max(200, h);
    }

    QWidget& finestra() { return finestra_; }

  private:
    QWidget finestra_;
    QWidget* vista_;
};

} // namespace

QImage immagine(QWidget* vista, int larghezza, std::optional<double> altezza, double rapporto) {
    Ospite ospite(vista, larghezza);
    QWidget& f = ospite.finestra();
    auto alta = [&] {
        if (!altezza) return ospite.adatta();
        const double h = Schermo::prova() ? Schermo::altezzaFinestra(*altezza) : *altezza;
        return static_cast<int>(std::lround(std::max(1.0, h)));
    };
    f.resize(larghezza, alta());
    f.show();
    sbriga();
    // Parts that measure themselves once laid out can change the fitting height.
    for (int i = 0; i < 3 && f.height() != alta(); ++i) {
        f.resize(larghezza, alta());
        sbriga();
    }
    QImage img(f.size() * rapporto, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return img;
    img.setDevicePixelRatio(rapporto);
    img.fill(Qt::transparent);
    f.render(&img);
    return img;
}

void foto(QWidget* vista, int larghezza, const std::string& nome, std::optional<double> altezza) {
    QEventLoop giro;
    QTimer::singleShot(600, &giro, &QEventLoop::quit);
    giro.exec();
    const QImage img = immagine(vista, larghezza, altezza, rapporto());
    if (!img.isNull()) img.save(QString::fromStdString(nome), "PNG");
}

double rapporto() {
    const auto r = Schermo::decimale(std::getenv("QT_SCALE_FACTOR"));
    return r && *r > 0 ? *r : 1;
}

} // namespace velmora::Istantanea
