#pragma once
// The never-open folders, known as a secret file is: by identity (device and inode) and by
// every path that reaches them — as the list names them, with their links resolved, and
// through every other mount that shows them or a part of them (a bind mount). One check
// serves every reader: a path leads into one when a place on its way, as written or as the
// kernel resolves it, is one or lies inside one; a path that cannot be resolved is refused,
// never let through.

#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace velmora::Base {

class Vietate {
public:
    Vietate() = default;
    // The folders at these absolute paths, as they stand: each one's identity is taken now.
    Vietate(std::vector<std::string> percorsi); // NOLINT: a list of paths is the plain form

    // Every path that reaches a never-open folder, each the top of a tree never opened.
    const std::vector<std::string>& percorsi() const { return percorsi_; }
    bool empty() const { return percorsi_.empty(); }
    auto begin() const { return percorsi_.begin(); }
    auto end() const { return percorsi_.end(); }

    // The item, as lstat or fstat gives it, is a never-open folder, whatever path reached it.
    bool identica(const struct stat& st) const;
    // The path, whose links are all resolved already, lies in a never-open folder.
    bool contieneRisolto(const std::string& risolto) const;
    // fuoriDaVietate, inCartellaVietata.
    std::optional<std::string> fuori(const std::string& percorso) const;
    bool contiene(const std::string& percorso) const { return !empty() && !fuori(percorso); }

private:
    std::vector<std::string> percorsi_;
    std::vector<std::pair<dev_t, ino_t>> identita_;
};

// Every never-open folder, read from the list now: each as written (its parent's "~"
// expanded and links resolved), resolved itself when it is a link, and where any other
// mount shows it.
Vietate cartelleVietate();

// The path with its links resolved, when it lies in no never-open folder, as written (".."
// applied to the text) or as the kernel resolves it (a link resolved before a ".." after it
// applies), and meets none by identity on the way. Resolved one component at a time, each
// place checked before anything in it is looked at; at the end, what the kernel reaches by
// the path must be what was resolved (a link whose text says another place than the one it
// leads to, as those of /proc do, is caught there). Absent too when the path cannot be
// resolved: too long, too many links, a place that cannot be looked at. A relative path is
// taken from this process's folder.
std::optional<std::string> fuoriDaVietate(const std::string& percorso, const Vietate& vietate);
// The path lies in a never-open folder, as written or once its links are resolved, or cannot
// be resolved.
bool inCartellaVietata(const std::string& percorso, const Vietate& vietate);

} // namespace velmora::Base
