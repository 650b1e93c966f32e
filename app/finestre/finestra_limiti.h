#pragma once
// The content of a number-limits window, for one folder. For now it names the folder; the
// measuring comes with the limits section.

#include <QWidget>

#include <string>

namespace velmora {

class FinestraLimiti : public QWidget {
    Q_OBJECT

  public:
    explicit FinestraLimiti(std::string cartella, QWidget* parent = nullptr);

    const std::string& cartella() const { return cartella_; }

  private:
    std::string cartella_;
};

} // namespace velmora
