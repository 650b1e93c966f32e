#pragma once
// The kit's text: always plain text (names, paths and agents' answers must never be read
// as markup), in one of the text styles, in a colour that follows the theme.

#include "pannello/stile.h"

#include <QLabel>

#include <optional>

#include <string>

namespace velmora {

class Scritta : public QLabel {
    Q_OBJECT

  public:
    explicit Scritta(const std::string& testo, double punti = Stile::Testo::corpo, QFont::Weight peso = QFont::Normal,
                     Colore colore = Stile::primario(), QWidget* parent = nullptr);

    void impostaTesto(const std::string& testo);
    void impostaColore(Colore colore);
    const Colore& colore() const { return colore_; }
    // Breaks onto as many lines as it needs; its height is never cut. Gives the text itself.
    Scritta* aCapo();
    // Stays on one line, cut with "…" (at the end, or in the middle for paths and names)
    // when it is given less width than it needs; it gives up width only down to `minima`
    // (all of it when the text is shorter). While cut, its whole text is its tool tip.
    Scritta* taglia(int minima = 0, Qt::TextElideMode dove = Qt::ElideRight);
    // True while the width given cuts the text.
    bool tagliata() const;

    QSize minimumSizeHint() const override;

  protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void tingi();
    void suggerisci();

    Colore colore_;
    std::optional<int> minima_; // set while the text is cut to fit
    Qt::TextElideMode dove_ = Qt::ElideRight;
    QString suggerito_; // the tool tip this text set itself
};

// A secondary line that wraps: an explanation, a detail under a name.
Scritta* richiamo(const std::string& testo, Colore colore = Stile::secondario());

} // namespace velmora
