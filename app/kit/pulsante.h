#pragma once
// A plain command button: a symbol and a text, left-aligned over the full width, without
// a bevel; the whole row, empty part included, takes the click.

#include <QAbstractButton>

#include <functional>
#include <string>

namespace velmora {

class Pulsante : public QAbstractButton {
    Q_OBJECT

  public:
    // `icona` is a name of the symbol table (Icone).
    Pulsante(const std::string& testo, const std::string& icona, std::function<void()> azione,
             QWidget* parent = nullptr);

    void impostaTesto(const std::string& testo);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int latoIcona() const;

    std::string icona_;
};

} // namespace velmora
