#include "piattaforma/processi.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace velmora::Piattaforma {

#if defined(__linux__)

namespace {

// A file of /proc read whole, up to `massimo` bytes; absent when it cannot be opened.
std::optional<std::string> leggiProc(const std::string& percorso, size_t massimo) {
    const int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string testo;
    char buf[4096];
    while (testo.size() < massimo) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        testo.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return testo;
}

template <typename T>
bool numero(std::string_view s, T& n) {
    auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), n);
    return errore == std::errc() && fine == s.data() + s.size();
}

// "pid (name) state ppid … starttime …": the name may hold anything, blanks and brackets
// included, so the fields are counted from its last bracket.
std::optional<Processo> leggiStat(pid_t pid) {
    const auto stat = leggiProc("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat) return std::nullopt;
    const size_t chiusa = stat->rfind(')');
    if (chiusa == std::string::npos) return std::nullopt;
    std::vector<std::string_view> campi;
    std::string_view resto = std::string_view(*stat).substr(chiusa + 1);
    while (campi.size() < 20) {
        const size_t inizio = resto.find_first_not_of(' ');
        if (inizio == std::string_view::npos) break;
        resto.remove_prefix(inizio);
        const size_t fine = resto.find(' ');
        campi.push_back(resto.substr(0, fine));
        resto = fine == std::string_view::npos ? std::string_view{} : resto.substr(fine);
    }
    // From the state: ppid is the second field, the group the third, starttime the twentieth.
    Processo p{.pid = pid};
    if (campi.size() < 20 || !numero(campi[1], p.padre) || !numero(campi[2], p.gruppo) ||
        !numero(campi[19], p.nascita))
        return std::nullopt;
    p.finito = campi[0] == "Z" || campi[0] == "X";
    return p;
}

// The numbers listed in a folder of /proc (the processes, a process's threads).
std::vector<pid_t> numeriIn(const char* cartella) {
    std::vector<pid_t> r;
    DIR* d = ::opendir(cartella);
    if (!d) return r;
    while (const dirent* e = ::readdir(d)) {
        pid_t n = 0;
        if (numero(e->d_name, n) && n > 0) r.push_back(n);
    }
    ::closedir(d);
    return r;
}

} // namespace

std::optional<Processo> processo(pid_t pid) { return pid > 0 ? leggiStat(pid) : std::nullopt; }

std::vector<Processo> processi() {
    std::vector<Processo> r;
    for (pid_t pid : numeriIn("/proc"))
        if (auto p = leggiStat(pid)) r.push_back(*p);
    return r;
}

bool nellAmbiente(pid_t pid, std::string_view voce) {
    // Past this size an environment is no program's own: what lies beyond is not looked at.
    constexpr size_t massimo = 4 << 20;
    const auto ambiente = leggiProc("/proc/" + std::to_string(pid) + "/environ", massimo);
    if (!ambiente || voce.empty()) return false;
    std::string_view resto = *ambiente;
    while (!resto.empty()) {
        const size_t fine = resto.find('\0');
        if (resto.substr(0, fine) == voce) return true;
        if (fine == std::string_view::npos) break;
        resto.remove_prefix(fine + 1);
    }
    return false;
}

std::vector<pid_t> figli() {
    const std::string mio = "/proc/" + std::to_string(::getpid());
    std::vector<pid_t> r;
    bool elencati = false;
    // Each thread lists the children it started; the adopted ones stand with one of them.
    for (pid_t t : numeriIn((mio + "/task").c_str())) {
        const auto elenco = leggiProc(mio + "/task/" + std::to_string(t) + "/children", 1 << 20);
        if (!elenco) continue;
        elencati = true;
        std::string_view resto = *elenco;
        while (!resto.empty()) {
            const size_t fine = resto.find(' ');
            pid_t n = 0;
            if (numero(resto.substr(0, fine), n) && n > 0) r.push_back(n);
            if (fine == std::string_view::npos) break;
            resto.remove_prefix(fine + 1);
        }
    }
    if (elencati) return r;
    // A kernel built without those lists: every process asked for its parent.
    for (const auto& p : processi())
        if (p.padre == ::getpid()) r.push_back(p.pid);
    return r;
}

bool adottaDiscendenti() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0; }

#else

std::optional<Processo> processo(pid_t) { return std::nullopt; }
std::vector<Processo> processi() { return {}; }
bool nellAmbiente(pid_t, std::string_view) { return false; }
std::vector<pid_t> figli() { return {}; }
bool adottaDiscendenti() { return false; }

#endif

} // namespace velmora::Piattaforma
