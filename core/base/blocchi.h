#pragma once
// Texts copied one after another into large blocks that never move: far less memory than a
// string each (an object, most often for a few bytes), and so fewer fresh pages to fault in.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora::Base {

class Blocchi {
  public:
    // A copy of the text, which lives as long as the blocks do.
    std::string_view copia(std::string_view s) {
        if (s.empty()) return {};
        if (s.size() > liberi_) {
            const size_t n = std::max(s.size(), blocco);
            blocchi_.push_back(std::make_unique_for_overwrite<char[]>(n));
            fatti_ = 0;
            liberi_ = n;
        }
        char* d = blocchi_.back().get() + fatti_;
        std::copy(s.begin(), s.end(), d);
        fatti_ += s.size();
        liberi_ -= s.size();
        return {d, s.size()};
    }

  private:
    static constexpr size_t blocco = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocchi_;
    size_t fatti_ = 0, liberi_ = 0;
};

} // namespace velmora::Base
