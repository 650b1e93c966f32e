#pragma once
// A piece of text repeated, for the long texts that tests of linear time and of limits make.

#include <string>
#include <string_view>

namespace velmora::prove {

inline std::string ripeti(std::string_view pezzo, size_t volte) {
    std::string r;
    r.reserve(pezzo.size() * volte);
    for (size_t i = 0; i < volte; ++i) r.append(pezzo);
    return r;
}

} // namespace velmora::prove
