#pragma once
// The process groups of runs still going that one call must be able to end together, from
// any thread: the application's questions to agents, when it quits.

#include <functional>
#include <mutex>
#include <set>
#include <sys/types.h>

namespace velmora::Base {

class GruppiInCorso {
  public:
    // Asks every group still registered to terminate, as a time-out does, and refuses every
    // start from now on.
    void terminaTutti();

    // For the process runner. Runs `avvia` (a start that gives the new group's leader, or
    // -1) under the registry's lock, so that a start never slips between the registry and
    // terminaTutti; gives -1 without starting once terminaTutti was called.
    pid_t registra(const std::function<pid_t()>& avvia);
    // Called before the group's leader is reaped: its id may stand for another process
    // after that.
    void togli(pid_t gruppo);

  private:
    std::mutex mutex_;
    std::set<pid_t> gruppi_;
    bool finito_ = false;
};

} // namespace velmora::Base
