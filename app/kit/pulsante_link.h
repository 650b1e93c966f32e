#pragma once
// A button that reads as a link: its text alone, in the accent colour, without a bevel.

#include <QPushButton>

#include <functional>
#include <string>

namespace velmora {

class PulsanteLink : public QPushButton {
    Q_OBJECT

  public:
    PulsanteLink(const std::string& testo, std::function<void()> azione, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void tingi();
};

} // namespace velmora
