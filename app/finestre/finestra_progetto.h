#pragma once
// The content of a project window: one project card, followed as the refreshes replace it.
// For now it shows what the card says in brief: the project, its reference, when it was
// last checked and how many things there are to check.

#include "pannello/scheda_progetto.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class Scritta;
class StatoApp;

// The lines under the project's name; the not-found text alone when there is no card.
std::vector<std::string> righeProgetto(const std::optional<SchedaProgetto>& scheda);

class FinestraProgetto : public QWidget {
    Q_OBJECT

  public:
    FinestraProgetto(StatoApp& stato, std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }

  private:
    void mostra();

    StatoApp& stato_;
    std::string id_;
    Scritta* nome_;
    QWidget* righe_;
};

} // namespace velmora
