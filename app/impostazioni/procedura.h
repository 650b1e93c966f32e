#pragma once
// The setup model that the setup wizard and the settings window share: one instance for the
// life of the process. For now it holds the wizard's step; the agents, the reference and
// its projects come with the wizard.

#include <QObject>

#include <cstdint>

namespace velmora {

class Procedura : public QObject {
    Q_OBJECT

  public:
    static Procedura& shared();

    // The wizard's step, 0 to 4.
    int64_t passo() const { return passo_; }
    void impostaPasso(int64_t passo);
    // True while the agents are being read again.
    bool caricamento() const { return caricamento_; }

    // Back to the first step.
    void ricomincia();

  signals:
    void passoCambiato();
    void caricamentoCambiato();

  private:
    int64_t passo_ = 0;
    bool caricamento_ = false;
};

} // namespace velmora
