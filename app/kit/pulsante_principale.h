#pragma once
// The prominent button: white semibold text on a rounded box of the accent colour.

#include <QAbstractButton>

#include <functional>
#include <string>

namespace velmora {

class PulsantePrincipale : public QAbstractButton {
    Q_OBJECT

  public:
    PulsantePrincipale(const std::string& testo, std::function<void()> azione, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace velmora
