#pragma once
// Small helpers shared by the runner's source files.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::AI::interno {

// A decimal integer with an optional sign and nothing else; absent otherwise or when it
// does not fit in 64 bits.
inline std::optional<int64_t> intero(std::string_view s) {
    bool meno = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        meno = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    uint64_t n = 0;
    auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (errore != std::errc() || fine != s.data() + s.size()) return std::nullopt;
    if (!meno && n > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    if (meno && n > static_cast<uint64_t>(INT64_MAX) + 1) return std::nullopt;
    return meno ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
}

} // namespace velmora::AI::interno
