#pragma once
// The number-limits window's content: the limits of any folder the user chose, counted
// once, on a thread of ours, when the window is first shown. A folder that is never to be
// opened (or a link into one) is refused, and nothing in it is read.

#include "riferimento/limiti_misura.h"
#include "stato/sfondo.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace velmora {

class FinestraLimiti : public QWidget {
    Q_OBJECT

  public:
    // The outcome of a count: the measurements, or why the folder was not counted.
    struct Conto {
        std::optional<std::string> rifiuto;
        std::vector<Misurato> misure;
    };
    // The count itself, as the window's thread runs it: every limit of the folder without
    // map rules, measured on its files. Never throws.
    static Conto conta(const std::string& cartella);

    // What the window says when the folder has no limits to count.
    static std::string nessunaRegola();

    // `cartella`: the chosen folder's resolved path.
    explicit FinestraLimiti(const std::string& cartella, QWidget* parent = nullptr);

    const std::string& cartella() const { return cartella_; }
    // Absent while the count runs.
    const std::optional<std::vector<Misurato>>& misure() const { return misure_; }
    const std::optional<std::string>& rifiuto() const { return rifiuto_; }

  signals:
    // The count ended and its outcome is shown.
    void contato();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void mostra(Conto conto);

    std::string cartella_;
    std::optional<std::vector<Misurato>> misure_;
    std::optional<std::string> rifiuto_;
    bool avviato_ = false;
    QVBoxLayout* colonna_;
    QWidget* stato_ = nullptr; // what stands below the folder's name
    // Last member: a count still running ends before the fields go.
    Sfondo sfondo_;
};

} // namespace velmora
