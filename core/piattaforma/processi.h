#pragma once
// The processes of the system as it lists them (Linux: /proc), for finding what a run left
// behind and the children this process adopted. Where the system lists none (macOS) every
// answer is empty and nothing is adopted.

#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velmora::Piattaforma {

struct Processo {
    pid_t pid = 0;
    pid_t padre = 0;
    pid_t gruppo = 0;
    // When it started, in the system's ticks since boot: with the pid, which process it is
    // (a number given back and taken again belongs to one that started later).
    unsigned long long nascita = 0;
    bool finito = false; // it has ended, and its parent has not reaped it yet
};

// The process with this number now; absent when there is none.
std::optional<Processo> processo(pid_t pid);

// Every process the system lists.
std::vector<Processo> processi();

// True when the environment the process started its program with holds the entry `voce`
// ("NAME=value") exactly; false also when it cannot be read (another user's process).
bool nellAmbiente(pid_t pid, std::string_view voce);

// The children of this process: those its threads started and those it adopted.
std::vector<pid_t> figli();

// Makes this process the one that adopts its orphaned descendants (Linux: a child
// subreaper): a process whose parent ends comes back to it, not to the system's first
// process, and keeps its place among this process's descendants. False where the system
// has no such thing (macOS: an orphan goes to launchd).
bool adottaDiscendenti();

} // namespace velmora::Piattaforma
