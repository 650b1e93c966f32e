#include "base/per_righe.h"

namespace velmora::Testo {

PerRighe::PerRighe(size_t massimo, std::function<void(std::string_view)> riga)
    : massimo_(massimo), riga_(std::move(riga)) {}

void PerRighe::aggiungi(std::string_view pezzo) {
    while (!pezzo.empty()) {
        const size_t a = pezzo.find('\n');
        const std::string_view parte = pezzo.substr(0, a);
        if (!lunga_ && parte.size() > massimo_ - resto_.size()) {
            lunga_ = true;
            resto_.clear();
        }
        if (a == std::string_view::npos) {
            if (!lunga_) resto_.append(parte);
            return;
        }
        if (!lunga_) {
            // A line whole inside the piece goes out without a copy.
            if (resto_.empty()) {
                riga_(parte);
            } else {
                resto_.append(parte);
                riga_(resto_);
                resto_.clear();
            }
        }
        lunga_ = false;
        pezzo.remove_prefix(a + 1);
    }
}

void PerRighe::fine() {
    if (!lunga_ && !resto_.empty()) riga_(resto_);
    resto_.clear();
    lunga_ = false;
}

} // namespace velmora::Testo
