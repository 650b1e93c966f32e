#pragma once
// How the process runner ends the process groups of the programs it started, and the table
// of those not yet reaped that fermaFigli and chiudiFigli (esegui.h) go through. A group is
// only ever signalled while its leader is not reaped: until then its number cannot stand
// for another process.
//
// A run started with a mark (esegui's `discendenti`) is ended whole: its group and every
// process of it that went elsewhere, another group or session, an orphan adopted by this
// process or by any other (Piattaforma::Discendenza). On macOS, which lists no processes
// and has no adoption of orphans, only the group is reached: a descendant in a session of
// its own outlives the run there.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace velmora::Base::FineGruppi {

// What a group asked to terminate has before it is killed.
inline constexpr std::chrono::milliseconds grazia{2000};

// Starts a program through `avvia` (which gives the new group's leader, or -1) and notes
// it, in one step that the reaping of adopted children never falls between. `segno` is the
// mark ("NAME=value") that the run's processes carry in their environment when its end
// must reach every one of them; empty when its group is enough.
pid_t avvia(const std::function<pid_t()>& avvia, std::string segno);

// The program's status once it has ended (the exit code, or the number of the signal that
// ended it), without reaping it; absent while it runs.
std::optional<int> finito(pid_t pid);

// For a program that has ended and whose output was read to its end: what is left of its
// group (a program that closed its output) is asked to terminate, and the program is
// reaped. What is left of a run with a mark is ended as concludi ends it.
void raccogli(pid_t pid);

// For a run cut short (time-out, stop, a child still holding the output, a program that
// went silent): the group, and with a mark every process of the run, is asked to terminate
// now and killed after the grace (as soon as all have ended, for a run with a mark), and
// its leader reaped, on a thread of its own so that the caller goes on at once (once the
// processes of a run with a mark are found, while its program is still there).
void concludi(pid_t pid);

// Reaps every child of this process that has ended and that no run waits for: the
// orphans it adopted (orfani.h), a detached program nobody waits for.
void raccogliOrfani();

} // namespace velmora::Base::FineGruppi
