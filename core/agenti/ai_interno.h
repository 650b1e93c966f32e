#pragma once
// Small helpers shared by the runner's source files.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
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

// The JSON objects of a free text that estraiJSON chooses from, in the order they stand
// (an object inside one found is not one of its own). When `letti` is given, the bytes that
// the search went through (each reading of the parser, each scan) are added to it: every
// byte is passed a bounded number of times, however the text is built.
void oggetti(std::string_view testo, const std::function<void(nlohmann::json&&)>& trovato, size_t* letti = nullptr);

// The last of those objects for which `scelto` is true: the answer of an agent whose output
// holds one object of that shape, also when something else was printed before it (a
// runtime's warning line) or after it (another object, a closing line).
std::optional<nlohmann::json> ultimoJSON(std::string_view testo,
                                        const std::function<bool(const nlohmann::json&)>& scelto);

} // namespace velmora::AI::interno
