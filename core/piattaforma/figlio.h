#pragma once
// Starting a program as a child that does not outlive this process.

#include <sys/types.h>

namespace velmora::Piattaforma {

// What the child starts with. The descriptors are this process's; none of them may be 0,
// 1 or 2.
struct Figlio {
    const char* programma = nullptr;     // absolute path, never searched for
    char* const* argomenti = nullptr;    // argv, the program's path first, ended by a null
    char* const* ambiente = nullptr;     // envp, ended by a null
    int ingresso = -1;                   // standard input; -1 for "/dev/null"
    int uscita = -1, errori = -1;        // standard output and standard error
    const char* cartella = nullptr;      // working folder; null for this process's
    int recinto = -1;                    // a ready fence (recinto.h) the program runs inside; -1 for none
    // The most memory the program may take for its data (its heap and private writable
    // maps, not the files it maps to read), in bytes, where the system allows (Linux) and
    // never above this process's own limit; 0 for no limit.
    unsigned long long memoria = 0;
};

// Starts the program as the leader of a process group of its own, so that all it starts can
// be ended together, with default handling of every signal this process handles or of
// SIGPIPE, no signal blocked, and none of this process's descriptors but the three given
// (whatever another thread opens meanwhile, whatever this process inherited). Where the
// system allows (Linux), the child is killed as soon as the thread that started it ends,
// also when this whole process is killed: so nothing it starts outlives it, even after a
// SIGKILL. A child given a fence that the kernel refuses it never runs the program. The
// child's pid, or -1 with errno set when it could not be started (no such program, a
// working folder that is not there, and the like).
pid_t avviaFiglio(const Figlio& f);

// A descriptor (close-on-exec) that becomes readable once the child (or any process) has
// ended, so that a wait on it also has a deadline, and through which the process can be
// signalled for as long as it is held; -1 where the system gives none (the caller then looks
// again every few milliseconds).
int avvisoDiFine(pid_t figlio);

} // namespace velmora::Piattaforma
