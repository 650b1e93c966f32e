#pragma once
// Work handed to a thread of its own when one can be had.

#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

namespace velmora::Base {

// Runs `f` on a thread of its own when `insieme` and a thread can be had; else where its
// result is first asked for (get or wait), and not at all if it never is.
template <class F> auto aParte(F&& f, bool insieme = true) {
    // Held once, so that a thread that cannot be had leaves it whole for the other way.
    auto lavoro = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    auto esegui = [lavoro] { return (*lavoro)(); };
    if (insieme) {
        try {
            return std::async(std::launch::async, esegui);
        } catch (const std::system_error&) {
        }
    }
    return std::async(std::launch::deferred, esegui);
}

} // namespace velmora::Base
