#pragma once
// The runs that one call must be able to end together, from any thread: the application's
// questions to agents, when it quits.

#include "base/esegui.h"

#include <functional>
#include <mutex>
#include <sys/types.h>

namespace velmora::Base {

class GruppiInCorso {
  public:
    // Ends every run registered here as a time-out does (each program's group asked to
    // terminate, then killed), and refuses every start from now on.
    void terminaTutti();

    // For the process runner. Runs `avvia` (a start that gives the new group's leader, or
    // -1) under the registry's lock, so that a start never slips past terminaTutti; gives -1
    // without starting once terminaTutti was called.
    pid_t registra(const std::function<pid_t()>& avvia);
    // Readable once terminaTutti was called: a run watches it beside its program's output.
    int basta() const { return fine_.basta(); }

  private:
    std::mutex mutex_;
    Interruttore fine_;
    bool finito_ = false;
};

} // namespace velmora::Base
