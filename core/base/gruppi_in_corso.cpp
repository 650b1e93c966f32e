#include "base/gruppi_in_corso.h"

#include <csignal>

namespace velmora::Base {

void GruppiInCorso::terminaTutti() {
    std::lock_guard blocco(mutex_);
    finito_ = true;
    for (pid_t g : gruppi_) ::kill(-g, SIGTERM);
    gruppi_.clear();
}

pid_t GruppiInCorso::registra(const std::function<pid_t()>& avvia) {
    std::lock_guard blocco(mutex_);
    if (finito_) return -1;
    const pid_t g = avvia();
    if (g > 0) gruppi_.insert(g);
    return g;
}

void GruppiInCorso::togli(pid_t gruppo) {
    std::lock_guard blocco(mutex_);
    gruppi_.erase(gruppo);
}

} // namespace velmora::Base
