#pragma once
// How the process runner ends the process groups of the programs it started, and the table
// of those not yet reaped that fermaFigli and chiudiFigli (esegui.h) go through. A group is
// only ever signalled while its leader is not reaped: until then its number cannot stand
// for another process.

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace velmora::Base::FineGruppi {

// What a group asked to terminate has before it is killed.
inline constexpr std::chrono::milliseconds grazia{2000};

// Notes a program just started (its group's leader).
void annota(pid_t pid);

// The program's status once it has ended (the exit code, or the number of the signal that
// ended it), without reaping it; absent while it runs.
std::optional<int> finito(pid_t pid);

// For a program that has ended and whose output was read to its end: what is left of its
// group (a program that closed its output) is asked to terminate, and the program is
// reaped.
void raccogli(pid_t pid);

// For a run cut short (time-out, stop, a child still holding the output): the group is
// asked to terminate now, killed after the grace, and its leader reaped, on a thread of its
// own so that the caller goes on at once.
void concludi(pid_t pid);

} // namespace velmora::Base::FineGruppi
