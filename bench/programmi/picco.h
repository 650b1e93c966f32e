#pragma once
// The process's peak memory so far, for the benchmark programs that print a step's own peak.

#include <sys/resource.h>

inline long piccoKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss; // kilobytes on Linux
}
