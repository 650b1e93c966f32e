#pragma once
// A grid of as many equal columns as fit, each at least a given width: its items fill the
// rows left to right, each at the left of its cell, and the rows get as tall as their
// tallest item. Its height follows its width.

#include <QLayout>

#include <vector>

namespace velmora {

class GrigliaAdattiva : public QLayout {
  public:
    // Columns at least `colonna` wide; `orizzontale` between columns, `verticale` between rows.
    GrigliaAdattiva(int colonna, int orizzontale, int verticale, QWidget* parent = nullptr);
    ~GrigliaAdattiva() override;

    // The number of columns at this width (at least 1).
    int colonne(int larghezza) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(voci_.size()); }
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int larghezza) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

  private:
    // Lays the items out in `r`, or only measures when `posa` is false; gives the height.
    int disponi(const QRect& r, bool posa) const;

    int colonna_, orizzontale_, verticale_;
    std::vector<QLayoutItem*> voci_;
};

} // namespace velmora
