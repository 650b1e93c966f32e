#pragma once
// One symbol of the table (Icone) as a view: a square of `lato` in one colour that follows
// the theme.

#include "kit/stile.h"

#include <QWidget>

#include <string>

namespace velmora {

class Icona : public QWidget {
    Q_OBJECT

  public:
    Icona(const std::string& nome, Colore colore, int lato, QWidget* parent = nullptr);

    const std::string& nome() const { return nome_; }
    const Colore& colore() const { return colore_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::string nome_;
    Colore colore_;
};

} // namespace velmora
