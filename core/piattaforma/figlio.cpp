#include "piattaforma/figlio.h"

#include "piattaforma/recinto.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace velmora::Piattaforma {

#if defined(__linux__)

namespace {

// posix_spawn cannot ask for the parent's death signal, so the child is started the way it
// starts one (a child that shares this process's memory while the starting thread waits,
// until it runs the program), with that one step more.
struct Avvio {
    const Figlio* figlio;
    pid_t padre;
    volatile int errore; // written by the child when it cannot run the program
};

[[noreturn]] void fallito(Avvio* a) {
    a->errore = errno != 0 ? errno : ECHILD;
    ::_exit(127);
}

// `da` as descriptor `a` of the program, also when it already is that one.
bool porta(int da, int a) {
    if (da == a) return ::fcntl(a, F_SETFD, 0) == 0;
    return ::dup2(da, a) == a;
}

// Closes every descriptor above 2 but `tieni` (-1 for none), whatever this process made
// without close-on-exec or inherited: system calls only.
void chiudiOltre(int tieni) {
#if defined(SYS_close_range)
    const auto chiudi = [](unsigned da, unsigned a) { return da > a || ::syscall(SYS_close_range, da, a, 0u) == 0; };
    if (tieni < 3 ? chiudi(3, ~0u)
                  : chiudi(3, static_cast<unsigned>(tieni) - 1) && chiudi(static_cast<unsigned>(tieni) + 1, ~0u))
        return;
#endif
    // Before Linux 5.9: the descriptors open, as /proc lists them (a closed one never moves
    // the listing on).
    const int cartella = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cartella >= 0) {
        alignas(8) char buf[4096];
        long n = 0;
        while ((n = ::syscall(SYS_getdents64, cartella, buf, sizeof buf)) > 0) {
            // Each entry: its length at byte 16, its name from byte 19.
            for (long i = 0; i + 19 < n;) {
                unsigned short lunghezza = 0;
                __builtin_memcpy(&lunghezza, buf + i + 16, sizeof lunghezza);
                const char* nome = buf + i + 19;
                int fd = 0;
                const char* c = nome;
                for (; *c >= '0' && *c <= '9' && fd < (1 << 24); ++c) fd = fd * 10 + (*c - '0');
                if (*c == '\0' && c != nome && fd > 2 && fd != cartella && fd != tieni) ::close(fd);
                if (lunghezza == 0) break;
                i += lunghezza;
            }
        }
        ::close(cartella);
        return;
    }
    // Without /proc either: every number up to the limit.
    struct rlimit limite {};
    const rlim_t fino = ::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY
                            ? std::min<rlim_t>(limite.rlim_cur, 1 << 20)
                            : 1 << 16;
    for (int fd = 3; static_cast<rlim_t>(fd) < fino; ++fd)
        if (fd != tieni) ::close(fd);
}

// The child, up to the program: system calls only (no allocation, no lock), on its own
// stack, since it runs on this process's memory.
int nelFiglio(void* dati) {
    auto* a = static_cast<Avvio*>(dati);
    const Figlio& f = *a->figlio;
    // A handler of this process must never run in the child, on this process's memory; the
    // program starts with SIGPIPE's default, which this process ignores.
    struct sigaction predefinita {};
    predefinita.sa_handler = SIG_DFL;
    sigemptyset(&predefinita.sa_mask);
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction attuale {};
        if (::sigaction(s, nullptr, &attuale) != 0) continue;
        if (s == SIGPIPE || (attuale.sa_handler != SIG_DFL && attuale.sa_handler != SIG_IGN))
            ::sigaction(s, &predefinita, nullptr);
    }
    if (::setpgid(0, 0) != 0) fallito(a);
    // Killed as soon as the thread that started it ends; the parent may have died already.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != a->padre) fallito(a);
    int ingresso = f.ingresso;
    if (ingresso < 0 && (ingresso = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0) fallito(a);
    if (!porta(ingresso, 0) || !porta(f.uscita, 1) || !porta(f.errori, 2)) fallito(a);
    if (f.cartella && ::chdir(f.cartella) != 0) fallito(a);
    if (f.memoria > 0) {
        // Never above the limits this process has: raising one is refused.
        struct rlimit limite {};
        if (::getrlimit(RLIMIT_DATA, &limite) != 0) fallito(a);
        limite.rlim_max = std::min<rlim_t>(limite.rlim_max, f.memoria);
        limite.rlim_cur = std::min(limite.rlim_cur, limite.rlim_max);
        if (::setrlimit(RLIMIT_DATA, &limite) != 0) fallito(a);
    }
    chiudiOltre(f.recinto);
    if (f.recinto >= 0) {
        if (!entra(f.recinto)) fallito(a);
        ::close(f.recinto);
    }
    sigset_t nessuno;
    sigemptyset(&nessuno);
    ::sigprocmask(SIG_SETMASK, &nessuno, nullptr);
    ::execve(f.programma, f.argomenti, f.ambiente);
    fallito(a);
}

} // namespace

pid_t avviaFiglio(const Figlio& f) {
    // Room for the few calls above; the child is gone from it (into the program, or ended)
    // when clone returns.
    constexpr size_t pila = 64 * 1024;
    void* memoria = ::mmap(nullptr, pila, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memoria == MAP_FAILED) return -1;
    Avvio a{&f, ::getpid(), 0};
    // No signal reaches the child before it has put back the default handling.
    sigset_t tutti, prima;
    sigfillset(&tutti);
    ::pthread_sigmask(SIG_SETMASK, &tutti, &prima);
    const pid_t pid = ::clone(nelFiglio, static_cast<char*>(memoria) + pila, CLONE_VM | CLONE_VFORK | SIGCHLD, &a);
    const int erroreClone = errno;
    ::pthread_sigmask(SIG_SETMASK, &prima, nullptr);
    ::munmap(memoria, pila);
    if (pid < 0) {
        errno = erroreClone;
        return -1;
    }
    if (a.errore != 0) {
        const int errore = a.errore;
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        errno = errore;
        return -1;
    }
    return pid;
}

int avvisoDiFine(pid_t figlio) {
#if defined(SYS_pidfd_open)
    // Close-on-exec by itself; Linux 5.3 and later.
    return static_cast<int>(::syscall(SYS_pidfd_open, figlio, 0));
#else
    (void)figlio;
    return -1;
#endif
}

#else

int avvisoDiFine(pid_t) { return -1; }

pid_t avviaFiglio(const Figlio& f) {
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    if (f.ingresso >= 0)
        posix_spawn_file_actions_adddup2(&azioni, f.ingresso, 0);
    else
        posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&azioni, f.uscita, 1);
    posix_spawn_file_actions_adddup2(&azioni, f.errori, 2);
    if (f.cartella) posix_spawn_file_actions_addchdir_np(&azioni, f.cartella);

    posix_spawnattr_t attributi;
    posix_spawnattr_init(&attributi);
    // Handlers do not survive the program's start; of the signals ignored here, SIGPIPE.
    sigset_t predefiniti;
    sigemptyset(&predefiniti);
    sigaddset(&predefiniti, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributi, &predefiniti);
    sigset_t vuoto;
    sigemptyset(&vuoto);
    posix_spawnattr_setsigmask(&attributi, &vuoto);
    posix_spawnattr_setpgroup(&attributi, 0);
    short bandiere = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#if defined(__APPLE__)
    // Every descriptor not named in the file actions is closed in the child.
    bandiere |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    posix_spawnattr_setflags(&attributi, bandiere);

    pid_t pid = 0;
    const int esito = ::posix_spawn(&pid, f.programma, &azioni, &attributi, f.argomenti, f.ambiente);
    posix_spawn_file_actions_destroy(&azioni);
    posix_spawnattr_destroy(&attributi);
    if (esito != 0) {
        errno = esito;
        return -1;
    }
    return pid;
}

#endif

} // namespace velmora::Piattaforma
