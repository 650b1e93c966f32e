#pragma once
// A one-line text (a path, a name) that never pushes its window wider: when it does not fit
// the width it gets, its middle gives way to "…" and the whole text becomes its tool tip,
// so nothing is ever cut without a way to read it.

#include "pannello/scritta.h"

namespace velmora {

class ScrittaRidotta : public Scritta {
    Q_OBJECT

  public:
    explicit ScrittaRidotta(const std::string& testo, double punti = Stile::Testo::corpo,
                            QFont::Weight peso = QFont::Normal, Colore colore = Stile::primario(),
                            QWidget* parent = nullptr);

    void impostaTesto(const std::string& testo);
    // The text as drawn at the current width.
    QString mostrato() const;
    bool ridotta() const { return mostrato() != text(); }

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void suggerisci();
};

} // namespace velmora
