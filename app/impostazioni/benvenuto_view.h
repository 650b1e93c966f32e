#pragma once
// The content of the setup wizard's window, on the shared setup model. The wizard calls
// `chiudi` when the user finishes its last step. For now it only greets; the steps come
// with the wizard.

#include <QWidget>

#include <functional>

namespace velmora {

class Procedura;

class BenvenutoView : public QWidget {
    Q_OBJECT

  public:
    BenvenutoView(Procedura& p, std::function<void()> chiudi, QWidget* parent = nullptr);

    Procedura& procedura() const { return procedura_; }
    const std::function<void()>& chiudi() const { return chiudi_; }

  private:
    Procedura& procedura_;
    std::function<void()> chiudi_;
};

} // namespace velmora
