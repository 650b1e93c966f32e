#include "segreti/file_di_casa.h"

#include "segreti/tabelle.h"

#include "base/elenco.h"
#include "base/schemi.h"
#include "piattaforma/piattaforma.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Segreti {

std::set<std::pair<uint64_t, uint64_t>> fileDiCasa() {
    std::set<std::pair<uint64_t, uint64_t>> r;
    const std::string casa = Piattaforma::casa();
    if (casa.empty()) return r;
    for (std::string_view c : interno::cartelleDiCasa) {
        const std::string percorso = c.empty() ? casa : casa + "/" + std::string(c);
        const int fd = ::open(percorso.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        DIR* d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            continue;
        }
        while (const dirent* e = ::readdir(d)) {
            const std::string nome = e->d_name;
            if (nome == "." || nome == "..") continue;
            const std::string rel = c.empty() ? nome : std::string(c) + "/" + nome;
            if (!Base::corrisponde(rel, Base::segreti())) continue;
            // A link named like a credential file leads to one too.
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) r.emplace(st.st_dev, st.st_ino);
        }
        ::closedir(d);
    }
    return r;
}

} // namespace velmora::Segreti
