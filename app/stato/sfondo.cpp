#include "stato/sfondo.h"

#include <algorithm>

namespace velmora {

Sfondo::~Sfondo() {
    std::vector<std::thread> fili;
    {
        std::lock_guard blocco(mutex_);
        fili.swap(fili_);
    }
    // Their deliveries are dropped with the receiver's pending events.
    for (auto& f : fili) f.join();
}

size_t Sfondo::inCorso() const {
    std::lock_guard blocco(mutex_);
    return fili_.size();
}

void Sfondo::raccogli(std::thread::id id) {
    std::thread filo;
    {
        std::lock_guard blocco(mutex_);
        auto i = std::find_if(fili_.begin(), fili_.end(), [&](const std::thread& f) { return f.get_id() == id; });
        if (i == fili_.end()) return;
        filo = std::move(*i);
        fili_.erase(i);
    }
    filo.join();
}

} // namespace velmora
