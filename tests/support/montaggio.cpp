#include "support/montaggio.h"

#include "support/prove.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::prove {

namespace {

bool scriviIn(const std::string& file, const std::string& testo) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool fatto = ::write(fd, testo.data(), testo.size()) == static_cast<ssize_t>(testo.size());
    ::close(fd);
    return fatto;
}

// A mount namespace of this process's own: directly where it may, else inside a user
// namespace of its own, with its user and group the same inside.
bool spaziDiMontaggioPropri() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    const uid_t u = ::geteuid();
    const gid_t g = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && scriviIn("/proc/self/setgroups", "deny") &&
           scriviIn("/proc/self/uid_map", std::to_string(u) + " " + std::to_string(u) + " 1") &&
           scriviIn("/proc/self/gid_map", std::to_string(g) + " " + std::to_string(g) + " 1");
}

} // namespace

std::optional<int> conMontaggio(const std::string& origine, const std::string& punto,
                                const std::function<void()>& passo) {
    return inUnFiglio(
        [&] {
            return spaziDiMontaggioPropri() && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   (::mkdir(punto.c_str(), 0700) == 0 || errno == EEXIST) &&
                   ::mount(origine.c_str(), punto.c_str(), nullptr, MS_BIND, nullptr) == 0;
        },
        passo);
}

} // namespace velmora::prove
