#pragma once
// Every process of one run, in whatever group or session it went: found among the system's
// processes, signalled and waited for by its identity, so that a number given back to the
// system and taken by another process is never signalled.
//
// A process belongs to the run when it descends from the run's program, or carries the
// run's mark in its environment (the mark survives a parent that ended: an orphan adopted
// by this process or by any other), or was found so once (its line of parents breaks when
// one of them ends, and one that cleared its environment has no mark), or descends from one
// that does; only processes that started after the program are looked at. A descendant
// that both left the program's lineage before it was found and dropped its environment is
// out of reach. Where the system lists no processes (macOS) nothing is found, and a run's
// end reaches its process group only.

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>

namespace velmora::Piattaforma {

class Discendenza {
  public:
    // The run whose program is `capo` (started and not yet reaped, so its number is still
    // its own) and whose processes carry `segno` ("NAME=value") in their environment; an
    // empty `segno` finds them by descent only.
    Discendenza(pid_t capo, std::string segno);
    ~Discendenza();
    Discendenza(const Discendenza&) = delete;
    Discendenza& operator=(const Discendenza&) = delete;

    // Looks for the run's processes again (those born since are found too) and sends the
    // signal to each still running outside the program's group (the group is its runner's
    // to signal, while the program is not reaped); how many it was sent to.
    size_t segnala(int segnale);

    // Waits until every process found so far, the program and its group included, has ended,
    // or `entro`; true when all have.
    bool aspetta(std::chrono::steady_clock::time_point entro);

  private:
    struct Preso {
        unsigned long long nascita;
        int fd; // a descriptor of the process itself, -1 where the system gives none
    };

    // Already found, and still that same process.
    bool preso(pid_t pid, unsigned long long nascita) const;
    bool finito(pid_t pid, const Preso& p) const;

    pid_t capo_;
    unsigned long long nascita_ = 0;
    bool capoNoto_ = false;
    std::string segno_;
    std::map<pid_t, Preso> presi_;
};

} // namespace velmora::Piattaforma
