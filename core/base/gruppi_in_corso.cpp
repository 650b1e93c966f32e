#include "base/gruppi_in_corso.h"

namespace velmora::Base {

void GruppiInCorso::terminaTutti() {
    std::lock_guard blocco(mutex_);
    finito_ = true;
    fine_.scatta();
}

pid_t GruppiInCorso::registra(const std::function<pid_t()>& avvia) {
    std::lock_guard blocco(mutex_);
    if (finito_) return -1;
    return avvia();
}

} // namespace velmora::Base
