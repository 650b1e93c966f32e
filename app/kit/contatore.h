#pragma once
// A counter: a title over a whole number, on a lightly filled rounded box; orange
// throughout when highlighted. It takes all the width it is offered.

#include <QWidget>

#include <cstdint>
#include <string>

namespace velmora {

class Scritta;

class Contatore : public QWidget {
    Q_OBJECT

  public:
    Contatore(const std::string& titolo, int64_t valore, bool evidenzia = false, QWidget* parent = nullptr);

    void impostaValore(int64_t valore);
    void impostaEvidenzia(bool evidenzia);
    int64_t valore() const { return valore_; }
    bool evidenzia() const { return evidenzia_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void tingi();

    Scritta* titolo_;
    Scritta* numero_;
    int64_t valore_;
    bool evidenzia_;
};

} // namespace velmora
