#pragma once
// The content of an opinion window, for one request. For now it names the request and what
// its kind of opinion gives; the phases and the answer come with the request model.

#include <QWidget>

#include <memory>

namespace velmora {

class GiudizioAI;
class StatoApp;

class FinestraGiudizio : public QWidget {
    Q_OBJECT

  public:
    FinestraGiudizio(StatoApp& stato, std::shared_ptr<GiudizioAI> giudizio, QWidget* parent = nullptr);

    const std::shared_ptr<GiudizioAI>& giudizio() const { return giudizio_; }

  private:
    std::shared_ptr<GiudizioAI> giudizio_;
};

} // namespace velmora
