#pragma once
// The windows' plain buttons: a short text on a light rounded fill, without a bevel, so a
// row of actions reads as actions without weighing on the text around it; and the link
// button, the text alone in the accent colour.

#include <QPushButton>

#include <functional>
#include <string>

namespace velmora {

class PulsanteSemplice : public QPushButton {
    Q_OBJECT

  public:
    enum class Tipo { semplice, link };

    PulsanteSemplice(const std::string& testo, std::function<void()> azione, Tipo tipo = Tipo::semplice,
                     QWidget* parent = nullptr);

    Tipo tipo() const { return tipo_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Tipo tipo_;
};

} // namespace velmora
