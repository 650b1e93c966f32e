#pragma once
// The application asked to end from outside: SIGTERM (a desktop session that logs out, a
// process manager), SIGINT (Ctrl-C in a terminal), SIGHUP (the terminal or session gone). It
// ends the way its own quit ends it, the agents' runs and all they started ended first,
// and then as the signal asks.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velmora {

class FineSuSegnale : public QObject {
    Q_OBJECT

  public:
    // From now on each of those signals calls `termina` on the main thread (the handler
    // only tells it, through a pipe), and then ends the process by the signal's default
    // action. One at a time in a process.
    explicit FineSuSegnale(std::function<void()> termina);
    ~FineSuSegnale() override;

  private:
    void arrivato();

    std::function<void()> termina_;
    QSocketNotifier* notifica_ = nullptr;
};

} // namespace velmora
