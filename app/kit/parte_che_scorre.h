#pragma once
// The scrolling part of a window whose height must fit the screen: without a limit the
// content shows as it is; with one it stands in a vertical scroll area exactly as high as
// the content, but never higher than the limit.
//
// The parts around it that never scroll are marked with parteFissa(); an AltezzaFissa on
// their common ancestor adds up their heights, so the window can give the scrolling part
// what is left of the screen.

#include <QObject>
#include <QWidget>

#include <limits>
#include <optional>

class QScrollArea;

namespace velmora {

class ParteCheScorre : public QWidget {
    Q_OBJECT

  public:
    static constexpr double senzaLimite = std::numeric_limits<double>::infinity();

    // Takes `contenuto` as its child.
    ParteCheScorre(double limite, QWidget* contenuto, QWidget* parent = nullptr);

    void impostaLimite(double limite);
    double limite() const { return limite_; }
    // The content's laid-out height as last measured; absent until it is measured and
    // always absent without a limit.
    std::optional<double> altezza() const { return altezza_; }
    QWidget* contenuto() const { return contenuto_; }
    QScrollArea* area() const { return area_; }

  protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

  private:
    void sistema();
    void misura();
    // Measures once the events now waiting are handled.
    void prevedi();

    double limite_;
    QWidget* contenuto_;
    QScrollArea* area_ = nullptr;
    std::optional<double> altezza_;
    bool previsto_ = false; // a measurement is already queued
};

// A scroll area without a frame and without a Tab stop of its own, whose content takes its
// full width and exactly the height its lines need at that width: wrapping texts count by
// their real height, not by the taller one they would need if squeezed, so nothing scrolls
// that fits. Only a content that cannot be made as narrow as the area scrolls sideways.
QScrollArea* areaCheScorre(QWidget* contenuto);

// Marks a part that never scrolls: its height counts in the AltezzaFissa of every
// ancestor that keeps one.
void parteFissa(QWidget* parte);

// The summed heights of the shown parts marked with parteFissa() inside `radice`, kept up
// to date as they are laid out.
class AltezzaFissa : public QObject {
    Q_OBJECT

  public:
    // A child of `radice`, which deletes it.
    explicit AltezzaFissa(QWidget* radice);

    double valore() const { return valore_; }
    // Adds the marked parts again; needed only for parts marked after this was made.
    void ricalcola();

  signals:
    void cambiata(double valore);

  protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

  private:
    QWidget* radice_;
    double valore_ = 0;
    bool previsto_ = false; // a recount is already queued
};

} // namespace velmora
