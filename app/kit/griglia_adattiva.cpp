/*
 * Arranges items in equal columns whose number depends on the width at hand. Measuring and placing
 * share disponi(), which walks the non-empty items row by row and returns the height used:
 * heightForWidth() calls it without moving anything, setGeometry() calls it to place the items.
 * The layout owns its items until takeAt() hands one over to the caller.
 */
#include "kit/griglia_adattiva.h"

#include <QWidget>

#include <algorithm>

namespace velmora {

GrigliaAdattiva::GrigliaAdattiva(int colonna, int orizzontale, int verticale, QWidget* parent)
    : QLayout(parent), colonna_(std::max(1, colonna)), orizzontale_(orizzontale), verticale_(verticale) {
    setContentsMargins(0, 0, 0, 0);
}

GrigliaAdattiva::~GrigliaAdattiva() {
    for (QLayoutItem* v : voci_) delete v;
}

int GrigliaAdattiva::colonne(int larghezza) const {
    // n columns need n widths and n - 1 gaps, so one gap is added to the width before dividing.
    // With columns of 100 and gaps of 10, a width of 320 gives 330 / 110 = 3 and 319 gives 2.
    return std::max(1, (larghezza + orizzontale_) / (colonna_ + orizzontale_));
}

void GrigliaAdattiva::addItem(QLayoutItem* item) { voci_.push_back(item); }

QLayoutItem* GrigliaAdattiva::itemAt(int i) const {
    return i >= 0 && i < count() ? voci_[static_cast<size_t>(i)] : nullptr;
}

QLayoutItem* GrigliaAdattiva::takeAt(int i) {
    if (i < 0 || i >= count()) return nullptr;
    QLayoutItem* v = voci_[static_cast<size_t>(i)];
    voci_.erase(voci_.begin() + i);
    return v;
}

int GrigliaAdattiva::heightForWidth(int larghezza) const { return disponi(QRect(0, 0, larghezza, 0), false); }

QSize GrigliaAdattiva::minimumSize() const { return {colonna_, heightForWidth(colonna_)}; }

QSize GrigliaAdattiva::sizeHint() const {
    // Every item in one row.
    const int n = std::max(1, count());
    const int w = n * colonna_ + (n - 1) * orizzontale_;
    return {w, heightForWidth(w)};
}

void GrigliaAdattiva::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    disponi(r, true);
}

int GrigliaAdattiva::disponi(const QRect& r, bool posa) const {
    std::vector<QLayoutItem*> visibili;
    for (QLayoutItem* v : voci_)
        if (!v->isEmpty()) visibili.push_back(v);
    if (visibili.empty()) return 0;
    const int n = colonne(r.width());
    // Width left over is shared out: 350 with three columns and gaps of 10 gives (350 - 20) / 3 =
    // 110 each.
    const int larga = std::max(1, (r.width() - (n - 1) * orizzontale_) / n);
    int y = r.y();
    for (size_t inizio = 0; inizio < visibili.size(); inizio += static_cast<size_t>(n)) {
        const size_t fine = std::min(visibili.size(), inizio + static_cast<size_t>(n));
        int alta = 0;
        for (size_t i = inizio; i < fine; ++i) alta = std::max(alta, visibili[i]->sizeHint().height());
        if (posa)
            for (size_t i = inizio; i < fine; ++i) {
                const QSize s = visibili[i]->sizeHint();
                const int x = r.x() + static_cast<int>(i - inizio) * (larga + orizzontale_);
                // At the left of its cell, centred in the row's height.
                visibili[i]->setGeometry(
                    QRect(x, y + (alta - s.height()) / 2, std::min(s.width(), larga), s.height()));
            }
        y += alta + verticale_;
    }
    // The last row added a gap below itself, which is taken back here.
    return y - verticale_ - r.y();
}

} // namespace velmora
