#pragma once
// The kit's text: always plain text (names, paths and agents' answers must never be read
// as markup), in one of the text styles, in a colour that follows the theme.

#include "kit/stile.h"

#include <QLabel>

#include <optional>

#include <string>

class QTextLayout;

namespace velmora {

class Scritta : public QLabel {
    Q_OBJECT

  public:
    explicit Scritta(const std::string& testo, double punti = Stile::Testo::corpo, QFont::Weight peso = QFont::Normal,
                     Colore colore = Stile::primario(), QWidget* parent = nullptr);

    void impostaTesto(const std::string& testo);
    void impostaColore(Colore colore);
    const Colore& colore() const { return colore_; }
    // Breaks onto as many lines as it needs; its height is never cut. Lines break between
    // words and, where one word is longer than the line (a digest, a long identifier), inside
    // it: no text is wider than the width it is given. Gives the text itself.
    Scritta* aCapo();
    // Stays on one line, cut with "…" (at the end, or in the middle for paths and names)
    // when it is given less width than it needs; it gives up width only down to `minima`
    // (all of it when the text is shorter). While cut, its whole text is its tool tip.
    Scritta* taglia(int minima = 0, Qt::TextElideMode dove = Qt::ElideRight);
    // True while the width given cuts the text.
    bool tagliata() const;
    // What it shows now on its line: the text, cut or whole (a wrapping text: the text).
    QString mostrato() const;
    // The text selected by the user (a wrapping text with Qt::TextSelectableByMouse).
    QString selezione() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int larghezza) const override;

  protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void tingi();
    void suggerisci();
    // Wrapping that this text lays out itself: a plain text set to wrap.
    bool impagina() const;
    // Lays the text out in lines `larghezza` wide; gives the height they take.
    qreal disponi(QTextLayout& l, int larghezza, bool ancheNelleParole = true) const;
    bool selezionabile() const;
    int posizione(const QPointF& punto) const;
    void copia(bool inSelezione = false) const;

    Colore colore_;
    std::optional<int> minima_; // set while the text is cut to fit
    Qt::TextElideMode dove_ = Qt::ElideRight;
    QString suggerito_; // the tool tip this text set itself
    // The selection of a selectable wrapping text, as positions in the text.
    int ancora_ = 0, cursore_ = 0;
    bool trascina_ = false;
    // The last height computed, for the text and width it was computed for.
    mutable QString testoMisurato_;
    mutable int larghezzaMisurata_ = -1, altezzaMisurata_ = 0;
};

// A secondary line that wraps: an explanation, a detail under a name.
Scritta* richiamo(const std::string& testo, Colore colore = Stile::secondario());

} // namespace velmora
