#include "support/dischi.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace velmora::prove {

namespace fs = std::filesystem;

namespace {

// A mount namespace of this process's own, once, where nothing mounted is seen outside.
bool namespaceProprio() {
    static bool fatto = false;
    static std::once_flag una;
    std::call_once(una, [] {
        fatto = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    });
    return fatto;
}

} // namespace

DiscoPieno::DiscoPieno(const std::string& cartella) : cartella_(cartella) {
    fs::create_directories(cartella_);
    montato_ = namespaceProprio() && ::mount("velmora-prova", cartella_.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    if (!montato_) return;
    riempimento_ = cartella_ + "/.riempimento";
    const int fd = ::open(riempimento_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char> blocco(4096, 'x');
    while (fd >= 0 && ::write(fd, blocco.data(), blocco.size()) > 0) {
    }
    // The last bytes of the last page.
    while (fd >= 0 && ::write(fd, blocco.data(), 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

DiscoPieno::~DiscoPieno() {
    if (montato_) ::umount2(cartella_.c_str(), MNT_DETACH);
}

void DiscoPieno::libera() {
    libero_ = true;
    if (montato_) ::unlink(riempimento_.c_str());
}

std::function<void()> DiscoPieno::nelFiglio() const {
    if (montato_ || libero_) return [] {};
    return [] {
        // A write past the limit fails with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit zero {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &zero);
    };
}

SolaLettura::SolaLettura(const std::string& cartella) : cartella_(cartella) {
    if (namespaceProprio()) {
        montato_ = ::mount(cartella_.c_str(), cartella_.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        soloLettura_ =
            montato_ && ::mount(nullptr, cartella_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        return;
    }
    if (::geteuid() == 0) return;
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(cartella_, e); !e && it != fs::recursive_directory_iterator();
         it.increment(e))
        if (it->is_directory(e) && !it->is_symlink(e))
            fs::permissions(it->path(), (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write), fs::perm_options::remove, e);
    fs::permissions(cartella_, (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write), fs::perm_options::remove, e);
    permessi_ = !e;
}

SolaLettura::~SolaLettura() {
    if (montato_) ::umount2(cartella_.c_str(), MNT_DETACH);
    if (!permessi_) return;
    std::error_code e;
    fs::permissions(cartella_, fs::perms::owner_write, fs::perm_options::add, e);
    for (auto it = fs::recursive_directory_iterator(cartella_, e); !e && it != fs::recursive_directory_iterator();
         it.increment(e))
        if (it->is_directory(e) && !it->is_symlink(e))
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, e);
}

} // namespace velmora::prove
