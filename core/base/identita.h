#pragma once
// What tells, without reading it, that a file is still the one seen before: its device,
// inode, size, and modification and status-change times. As with Git's index, an identity
// vouches for the contents only when both times lie clearly before the moment it was
// taken: a file written again within the same tick of the file system's clock keeps its
// times, so a recently changed file must be read again.

#include <cstdint>
#include <sys/stat.h>

namespace velmora::Base {

struct Identita {
    int64_t dispositivo = 0;
    int64_t inode = 0;
    int64_t dimensione = 0;
    int64_t modificato = 0; // nanoseconds since 1970
    int64_t cambiato = 0;   // nanoseconds since 1970

    static Identita di(const struct stat& st);
    bool operator==(const Identita&) const = default;

    // Both times lie at least `margine` before `istante` (nanoseconds since 1970), so a
    // later change of the file gives it other times.
    bool anteriore(int64_t istante) const;
};

// Margin of a trusted identity: above the clock tick of every common file system.
inline constexpr int64_t margineIdentita = 2'000'000'000;

// Now, in nanoseconds since 1970 (the clock that file times come from).
int64_t istanteNs();

} // namespace velmora::Base
