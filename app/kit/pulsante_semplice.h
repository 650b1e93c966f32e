#pragma once
// The windows' plain button: a short text on a light rounded fill, without a bevel, so a
// row of actions reads as actions without weighing on the text around it.

#include <QPushButton>

#include <functional>
#include <string>

namespace velmora {

class PulsanteSemplice : public QPushButton {
    Q_OBJECT

  public:
    PulsanteSemplice(const std::string& testo, std::function<void()> azione, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace velmora
